#include "runtime_ext/VolumeDialogSession.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The process's session, recording every level written.
class RecordingSession : public oriel::SessionVolume {
public:
  bool open() override { return true; }
  bool readLevel(float& out) override {
    out = level;
    return readable;
  }
  bool writeLevel(float value) override {
    level = value;
    written.push_back(oriel::volumeFromLevel(value));
    return true;
  }
  float level = 1.0f;
  bool readable = true;
  std::vector<int32_t> written;
};

class NoMixer : public oriel::MixerVolume {
public:
  bool open() override { return false; }
  bool readValue(uint32_t&) override { return false; }
  bool writeValue(uint32_t) override { return false; }
};

struct DialogFixture {
  RecordingSession session;
  NoMixer mixer;
  oriel::VolumeControl control{session, mixer};
  oriel::VolumeDialogSession dialog{control};
};

using Writes = std::vector<int32_t>;

TEST(VolumeDialogSessionTest, AnEndingWithoutOkRestoresTheOpeningVolumeOnce) {
  DialogFixture f;
  EXPECT_EQ(f.dialog.open(), 1000);
  f.dialog.move(200);
  EXPECT_FALSE(f.dialog.ended());
  // Cancel (or WM_CLOSE, a WM_QUIT, EndDialog from elsewhere), then the
  // window's destruction: the first restores, the second finds it done.
  f.dialog.endWithoutOk();
  f.dialog.endWithoutOk();
  EXPECT_TRUE(f.dialog.ended());
  // The trackbar's end-of-tracking message can come after the ending.
  f.dialog.move(300);
  EXPECT_EQ(f.session.written, (Writes{200, 1000}));
  EXPECT_EQ(f.control.getVolume(), 1000);
}

TEST(VolumeDialogSessionTest, OkKeepsTheTrackbarVolume) {
  DialogFixture f;
  f.session.level = 0.8f;
  EXPECT_EQ(f.dialog.open(), 800);
  f.dialog.move(200);
  f.dialog.accept(450);
  f.dialog.endWithoutOk();  // the window's destruction after OK
  f.dialog.move(600);
  EXPECT_EQ(f.session.written, (Writes{200, 450}));

  // The same dialog opened again starts afresh.
  EXPECT_EQ(f.dialog.open(), 450);
  f.dialog.move(100);
  f.dialog.endWithoutOk();
  EXPECT_EQ(f.control.getVolume(), 450);
}

TEST(VolumeDialogSessionTest, AVolumeThatCouldNotBeReadIsNotWrittenBack) {
  DialogFixture f;
  f.session.readable = false;
  EXPECT_EQ(f.dialog.open(), -1);
  f.dialog.move(300);
  f.dialog.endWithoutOk();
  EXPECT_EQ(f.session.written, (Writes{300})) << "writing -1 back would silence the game";
}

}  // namespace
