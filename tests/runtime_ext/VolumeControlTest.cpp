/*
 * Checks the volume control, which works in steps from 0 to 1000 over two back ends: the process's
 * audio session, and a mixer used while the session does not open. The conversion tests call the
 * scaling functions directly. The others run the control on two fakes that write to one shared
 * journal, so a test can compare not only the resulting volume but also which back end was called,
 * and in what order. The fakes' public fields script their answers and must be set before the call
 * they are meant for.
 */
#include "runtime_ext/VolumeControl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(VolumeControlTest, SessionLevelConversions) {
  EXPECT_EQ(oriel::volumeFromLevel(0.5f), 500);
  EXPECT_EQ(oriel::volumeFromLevel(0.0f), 0);
  EXPECT_EQ(oriel::volumeFromLevel(1.0f), 1000);
  EXPECT_EQ(oriel::volumeFromLevel(1.5f), 1000) << "above full, as below silent, is pinned";
  EXPECT_EQ(oriel::volumeFromLevel(-0.5f), 0);
  // 0.0125 is 12.5 steps, which becomes 13; rounding half to even would give 12.
  EXPECT_EQ(oriel::volumeFromLevel(0.0125f), 13) << "halves round away from zero";
  EXPECT_EQ(oriel::volumeFromLevel(0.3333f), 333);

  struct Case {
    int32_t volume;
    float level;
  };
  // Volumes outside 0 to 1000 are pinned before they become a level, so 1500 writes 1.0 and -3
  // writes 0.0.
  const Case writes[] = {{1500, 1.0f}, {1000, 1.0f}, {-3, 0.0f}, {0, 0.0f}, {250, 0.25f}, {1, 0.001f}};
  for (const Case& c : writes) {
    EXPECT_FLOAT_EQ(oriel::levelFromVolume(c.volume), c.level) << c.volume;
  }
  for (int32_t v = 0; v <= 1000; ++v) {
    ASSERT_EQ(oriel::volumeFromLevel(oriel::levelFromVolume(v)), v) << "a written volume reads back";
  }
}

// The mixer's full scale is 65535, so one volume step is 65.535 units: 1 becomes 66, and 500
// becomes 32767.5, rounded up to 32768.
TEST(VolumeControlTest, MixerValueConversions) {
  EXPECT_EQ(oriel::volumeFromMixerValue(32768), 500);
  EXPECT_EQ(oriel::volumeFromMixerValue(0), 0);
  EXPECT_EQ(oriel::volumeFromMixerValue(65535), 1000);
  EXPECT_EQ(oriel::volumeFromMixerValue(70000), 1000) << "above the mixer's range, as written above the maximum";
  EXPECT_EQ(oriel::mixerValueFromVolume(1), 66u);
  EXPECT_EQ(oriel::mixerValueFromVolume(500), 32768u);
  EXPECT_EQ(oriel::mixerValueFromVolume(1000), 65535u);
  EXPECT_EQ(oriel::mixerValueFromVolume(1001), 65535u);
  EXPECT_EQ(oriel::mixerValueFromVolume(-1), 0u);
  // Rounding to a whole mixer value moves it by at most half a unit, far less than half a volume
  // step, so each volume must come back unchanged.
  for (int32_t v = 0; v <= 1000; ++v) {
    ASSERT_EQ(oriel::volumeFromMixerValue(oriel::mixerValueFromVolume(v)), v);
  }
}

// Back ends that record every call into one shared journal.
struct Journal {
  // One list for both fakes, since two separate lists could not show the order of calls between
  // them.
  std::vector<std::string> calls;
};

class FakeSession : public oriel::SessionVolume {
public:
  explicit FakeSession(Journal& journal) : journal(journal) {}
  bool open() override {
    journal.calls.push_back("session open");
    // With no results scripted the session never opens, which is what the mixer tests start from.
    return opens.empty() ? false : takeFront(opens);
  }
  bool readLevel(float& out) override {
    journal.calls.push_back("session read");
    // The level is handed out even when the read is set to fail, so a control that ignored the
    // return value would show 500 instead of -1.
    out = level;
    return works;
  }
  bool writeLevel(float value) override {
    journal.calls.push_back("session write");
    level = value;
    return works;
  }
  // The list must not be empty, as front() would then be undefined; open() tests for that first.
  static bool takeFront(std::vector<bool>& results) {
    const bool result = results.front();
    results.erase(results.begin());
    return result;
  }
  Journal& journal;
  std::vector<bool> opens;  // results of the next open() calls; false once empty
  float level = 0.5f;
  bool works = true;
};

class FakeMixer : public oriel::MixerVolume {
public:
  explicit FakeMixer(Journal& journal) : journal(journal) {}
  bool open() override {
    journal.calls.push_back("mixer open");
    return opens;
  }
  bool readValue(uint32_t& out) override {
    journal.calls.push_back("mixer read");
    out = value;
    return works;
  }
  bool writeValue(uint32_t in) override {
    journal.calls.push_back("mixer write");
    value = in;
    return works;
  }
  Journal& journal;
  bool opens = true;
  // Reads as volume 500, the same as the session's 0.5, so only the journal tells which back end
  // answered.
  uint32_t value = 32768;
  bool works = true;
};

// Members are built in the order declared: the journal before the fakes that refer to it, and the
// fakes before the control that is given them.
struct VolumeFixture {
  Journal journal;
  FakeSession session{journal};
  FakeMixer mixer{journal};
  oriel::VolumeControl volume{session, mixer};
};

using Calls = std::vector<std::string>;

TEST(VolumeControlTest, SessionIsOpenedOnceAndKept) {
  VolumeFixture f;
  // Only one result is scripted, so a second open would fail as well as show up in the journal.
  f.session.opens = {true};
  EXPECT_TRUE(f.journal.calls.empty()) << "nothing opens before the first call";
  EXPECT_EQ(f.volume.getVolume(), 500);
  EXPECT_TRUE(f.volume.setVolume(1500));
  EXPECT_FLOAT_EQ(f.session.level, 1.0f);
  EXPECT_EQ(f.volume.getVolume(), 1000);
  EXPECT_EQ(f.journal.calls, (Calls{"session open", "session read", "session write", "session read"}));
}

TEST(VolumeControlTest, SessionOpenedLaterIsUsedInsteadOfTheMixer) {
  // The session was not there on the first call, but is on the second: the
  // process's session is what the dialog controls from then on, never a
  // system-wide level.
  VolumeFixture f;
  // The first call finds no session and reads the mixer; the second tries the session again before
  // the mixer and gets it.
  f.session.opens = {false, true};
  EXPECT_EQ(f.volume.getVolume(), 500);
  EXPECT_TRUE(f.volume.setVolume(250));
  EXPECT_FLOAT_EQ(f.session.level, 0.25f);
  EXPECT_EQ(f.mixer.value, 32768u) << "the mixer is left alone once the session opens";
  EXPECT_EQ(f.journal.calls, (Calls{"session open", "mixer open", "mixer read", "session open", "session write"}));
}

TEST(VolumeControlTest, MixerServesWhenTheSessionNeverOpens) {
  VolumeFixture f;
  EXPECT_EQ(f.volume.getVolume(), 500);
  EXPECT_TRUE(f.volume.setVolume(1));
  EXPECT_EQ(f.mixer.value, 66u);
  // A negative volume is pinned to 0 on the mixer path as well.
  EXPECT_TRUE(f.volume.setVolume(-3));
  EXPECT_EQ(f.mixer.value, 0u);
  EXPECT_EQ(f.journal.calls, (Calls{"session open", "mixer open", "mixer read", "session open", "mixer write",
                                    "session open", "mixer write"}))
      << "the mixer opens once; the session is tried on every call";
}

// Three separate cases: neither back end opens, the session opens but its calls fail, and the
// mixer opens but its calls fail.
TEST(VolumeControlTest, FailuresReadAsMinusOneAndFalse) {
  {
    VolumeFixture f;
    f.mixer.opens = false;
    EXPECT_EQ(f.volume.getVolume(), -1);
    EXPECT_FALSE(f.volume.setVolume(500));
    // A mixer that failed to open is tried again on the next call, after the session.
    EXPECT_EQ(f.journal.calls, (Calls{"session open", "mixer open", "session open", "mixer open"}));
  }
  {
    VolumeFixture f;
    f.session.opens = {true};
    f.session.works = false;
    EXPECT_EQ(f.volume.getVolume(), -1);
    EXPECT_FALSE(f.volume.setVolume(500));
    EXPECT_EQ(f.journal.calls, (Calls{"session open", "session read", "session write"}))
        << "a failing open session does not fall back to the mixer";
  }
  {
    VolumeFixture f;
    f.mixer.works = false;
    EXPECT_EQ(f.volume.getVolume(), -1);
    EXPECT_FALSE(f.volume.setVolume(500));
  }
}

}  // namespace
