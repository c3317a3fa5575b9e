#pragma once

#include <cstdint>

#include "runtime_ext/VolumeControl.h"

namespace oriel {

// The volume while its dialog is open. Moving the trackbar sets the volume at
// once; OK keeps the trackbar's. Every other ending (Cancel, closing, the
// dialog destroyed with its owner, a WM_QUIT that ends its loop, EndDialog
// from elsewhere) puts back the volume read on opening, once: whichever of
// them comes first counts, and a trackbar message that arrives after the
// ending changes nothing.
class VolumeDialogSession {
public:
  explicit VolumeDialogSession(VolumeControl& control) : control_(control) {}

  // Reads and remembers the volume; -1 when it cannot be read.
  int32_t open();
  void move(int32_t position);
  void accept(int32_t position);
  void endWithoutOk();
  bool ended() const { return ended_; }

private:
  VolumeControl& control_;
  int32_t opened_ = -1;
  bool ended_ = false;
};

}  // namespace oriel
