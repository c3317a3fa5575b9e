#include "runtime_ext/VolumeDialogSession.h"

namespace oriel {

int32_t VolumeDialogSession::open() {
  opened_ = control_.getVolume();
  ended_ = false;
  return opened_;
}

void VolumeDialogSession::move(int32_t position) {
  if (!ended_) {
    control_.setVolume(position);
  }
}

void VolumeDialogSession::accept(int32_t position) {
  if (!ended_) {
    ended_ = true;
    control_.setVolume(position);
  }
}

void VolumeDialogSession::endWithoutOk() {
  if (ended_) {
    return;
  }
  ended_ = true;
  // A volume that could not be read is not put back: writing -1 would
  // silence the game.
  if (opened_ >= 0) {
    control_.setVolume(opened_);
  }
}

}  // namespace oriel
