// Test host for oriel_rt.dll under Wine. Plain run: every export check.
// With "endings": the ways a dialog or the game window can end while the
// other is open. With "quickpatch 4826" on the command line: the quick-patch
// helper checks.
// With "show" (or "show volume"): opens the settings dialog (and the volume
// dialog over it) and leaves it open, for a screenshot.
// Ends with the line "N passed, M failed"; the exit code is 1 on any failure.

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "tests/runtime_ext/wine/Checks.h"
#include "tests/runtime_ext/wine/FakeHost.h"
#include "tests/runtime_ext/wine/HostChecks.h"

namespace {

// Ends a run that hangs (a modal dialog nobody closes, a deadlock) with its
// summary, so that the script sees where it stopped and the next run starts.
DWORD WINAPI watchdog(void* limit) {
  const DWORD milliseconds = static_cast<DWORD>(reinterpret_cast<uintptr_t>(limit));
  Sleep(milliseconds);
  harness::check(false, "host run finished in time", harness::format("still running after %lu s",
                                                                     static_cast<unsigned long>(milliseconds / 1000)));
  std::printf("%d passed, %d failed\n", harness::passedCount(), harness::failedCount());
  std::fflush(stdout);
  // Not ExitProcess: a hung thread may hold the loader lock that the
  // libraries' detach needs.
  TerminateProcess(GetCurrentProcess(), 1);
  return 0;
}

// A crash (code of a library that went away, say) still ends with the
// summary, so that the script tells a crash from a hang.
LONG WINAPI reportCrash(EXCEPTION_POINTERS* exception) {
  harness::check(false, "host run without a crash",
                 harness::format("exception %08lX at %p",
                                 static_cast<unsigned long>(exception->ExceptionRecord->ExceptionCode),
                                 exception->ExceptionRecord->ExceptionAddress));
  std::printf("%d passed, %d failed\n", harness::passedCount(), harness::failedCount());
  std::fflush(stdout);
  TerminateProcess(GetCurrentProcess(), 1);
  return EXCEPTION_EXECUTE_HANDLER;
}

// Running into code that is no longer mapped is never handled on purpose; it
// is reported before any handler of the system's message dispatch sees it.
LONG WINAPI reportCallIntoNothing(EXCEPTION_POINTERS* exception) {
  const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
  if (record.ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record.NumberParameters >= 2 &&
      record.ExceptionInformation[1] == reinterpret_cast<ULONG_PTR>(record.ExceptionAddress)) {
    return reportCrash(exception);
  }
  return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace harness;
  const bool quickPatch = argc > 1 && std::strcmp(argv[1], "quickpatch") == 0;
  const bool endings = argc > 1 && std::strcmp(argv[1], "endings") == 0;
  if (argc > 1 && std::strcmp(argv[1], "show") == 0) {
    const bool volume = argc > 2 && std::strcmp(argv[2], "volume") == 0;
    if (createGameWindow() != nullptr) {
      showDialogs(volume);
    }
    return 0;
  }

  SetUnhandledExceptionFilter(reportCrash);
  AddVectoredExceptionHandler(1, reportCallIntoNothing);
  const uintptr_t limit = quickPatch ? 240000 : endings ? 900000 : 330000;
  CloseHandle(CreateThread(nullptr, 0, watchdog, reinterpret_cast<void*>(limit), 0, nullptr));
  if (check(reserveRegion(), "host code region reserved at 0x401000") && createGameWindow() != nullptr) {
    if (quickPatch) {
      runQuickPatchChecks();
    } else if (endings) {
      runEndingChecks();
    } else {
      runExportChecks();
    }
  } else {
    check(false, "host set-up", "region or window could not be created");
  }
  std::printf("%d passed, %d failed\n", passedCount(), failedCount());
  std::fflush(stdout);
  return failedCount() == 0 ? 0 : 1;
}
