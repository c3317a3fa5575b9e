/*
 * Counts passed and failed checks in two file-wide counters and prints a line for each, flushed at
 * once so that the output up to a crash is not lost. Both checkEqual overloads build their detail
 * text and end in check(), the one place that counts and prints.
 */
#include "tests/runtime_ext/wine/Checks.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace harness {

namespace {

int passed = 0;
int failed = 0;

}  // namespace

bool check(bool ok, const std::string& name, const std::string& detail) {
  if (ok) {
    ++passed;
    std::printf("ok   %s\n", name.c_str());
  } else {
    ++failed;
    std::printf("FAIL %s%s%s\n", name.c_str(), detail.empty() ? "" : ": ", detail.c_str());
  }
  std::fflush(stdout);
  return ok;
}

bool checkEqual(const std::string& actual, const std::string& expected, const std::string& name) {
  return check(actual == expected, name, "got \"" + actual + "\", expected \"" + expected + "\"");
}

bool checkEqual(long long actual, long long expected, const std::string& name) {
  return check(actual == expected, name, format("got %lld, expected %lld", actual, expected));
}

int passedCount() {
  return passed;
}

int failedCount() {
  return failed;
}

std::string format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  va_list copy;
  // vsnprintf uses up the argument list it is given, so the measuring pass gets the copy.
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  std::vector<char> buffer(length > 0 ? length + 1 : 1, '\0');
  std::vsnprintf(buffer.data(), buffer.size(), fmt, args);
  va_end(args);
  return std::string(buffer.data());
}

}  // namespace harness
