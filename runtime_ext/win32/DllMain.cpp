#include <windows.h>

#include "runtime_ext/win32/Exports.h"
#include "runtime_ext/win32/LibraryHold.h"
#include "runtime_ext/win32/Runtime.h"

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) {
    DisableThreadLibraryCalls(instance);
    oriel::attachLibraryHold();
    oriel::createRuntime(instance);
  } else if (reason == DLL_PROCESS_DETACH) {
    oriel::destroyRuntime();
    // At process exit (reserved not null) everything goes with the process.
    if (reserved == nullptr) {
      oriel::detachLibraryHold();
    }
  }
  return TRUE;
}

extern "C" uint8_t __stdcall RegisterHostItems(const OrielHostItems* items) {
  return oriel::setHostItems(items) ? 1 : 0;
}

extern "C" void __stdcall DataInitialized(void) {}
