/*
 * Checks that the settings file's path is the executable's path with everything after the last
 * backslash replaced, and that the helper is requested by a plain substring search of the command
 * line.
 */
#include "runtime_ext/HostSettingsFile.h"

#include <gtest/gtest.h>

namespace {

TEST(HostSettingsFileTest, FileSitsBesideTheExecutable) {
  EXPECT_EQ(oriel::hostSettingsFileBeside("C:\\Games\\Torv\\game.exe"), "C:\\Games\\Torv\\TORV_RT.ini");
  EXPECT_EQ(oriel::hostSettingsFileBeside("C:\\game.exe"), "C:\\TORV_RT.ini");
  EXPECT_EQ(oriel::hostSettingsFileBeside("\\\\server\\share\\game.exe"), "\\\\server\\share\\TORV_RT.ini");
  // With no backslash there is no folder to keep, so the bare file name results.
  EXPECT_EQ(oriel::hostSettingsFileBeside("game.exe"), "TORV_RT.ini");
  EXPECT_EQ(oriel::hostSettingsFileBeside(""), "TORV_RT.ini");
}

TEST(HostSettingsFileTest, HelperTokenAnywhereOnTheCommandLine) {
  EXPECT_TRUE(oriel::wantsQuickPatchHelper("game.exe 4826"));
  // The digits count even inside a longer number in a folder name.
  EXPECT_TRUE(oriel::wantsQuickPatchHelper("\"C:\\x48264\\game.exe\""));
  EXPECT_FALSE(oriel::wantsQuickPatchHelper("game.exe 482 6"));
  EXPECT_FALSE(oriel::wantsQuickPatchHelper(""));
  EXPECT_FALSE(oriel::wantsQuickPatchHelper(nullptr));
}

}  // namespace
