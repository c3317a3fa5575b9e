#pragma once

#include <string>

namespace harness {

// Records one check; prints "ok" or "FAIL" with the detail.
bool check(bool passed, const std::string& name, const std::string& detail = "");
bool checkEqual(const std::string& actual, const std::string& expected, const std::string& name);
bool checkEqual(long long actual, long long expected, const std::string& name);

int passedCount();
int failedCount();

std::string format(const char* fmt, ...);

}  // namespace harness
