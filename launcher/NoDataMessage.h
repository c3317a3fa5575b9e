#pragma once
// What the player is told when the launcher has no menu to show: what is
// missing or cannot be used, and where it was looked for, in Hungarian and
// English (no data means no words of the data's own).
#include <string>
#include <vector>

// The data files the launcher needs that are missing or cannot be used,
// as paths from the data folder ("resources/config/main.config"), for the
// engine as it started: the main configuration, the starting act, then
// every menu of that act that is not usable. Empty when a menu can be
// shown, and for an act without menus whose other scenes loaded (a data
// tree of its own, shown as it is).
std::vector<std::string> unusableLauncherData();

// The message: `missing` (paths, or empty for no "resources" folder at
// all) and the "resources" folders looked in.
std::string noDataMessage(const std::vector<std::string>& missing, const std::vector<std::string>& lookedIn);

// Window title of the message.
inline const char* noDataTitle() { return "tg-launcher"; }
