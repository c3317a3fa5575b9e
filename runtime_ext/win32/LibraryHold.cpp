#include "runtime_ext/win32/LibraryHold.h"

#include <windows.h>

#include <cstdint>
#include <cstring>

namespace oriel {

namespace {

// The outermost LibraryCall of each thread (null when none).
DWORD outermostSlot = TLS_OUT_OF_INDEXES;

// The reference taken under a dialog, and the thread whose outermost call
// gives it back.
bool holding = false;
DWORD holdingThread = 0;

// Code and data outside the library: the outermost call returns into it, it
// frees the library (which may unload it) and goes on to the real return
// address with the call's result.
#pragma pack(push, 1)
struct ReturnThunk {
  uint8_t code[32];
  // Set while the thunk runs: the unloading it causes must not free it.
  volatile LONG running;
  HMODULE module;
  void* freeLibrary;
  void* returnAddress;
};
#pragma pack(pop)

ReturnThunk* thunk = nullptr;

void put32(uint8_t* at, const volatile void* value) {
  const uint32_t address = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(value));
  std::memcpy(at, &address, 4);
}

ReturnThunk* makeThunk() {
  auto* made = static_cast<ReturnThunk*>(
      VirtualAlloc(nullptr, sizeof(ReturnThunk), MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE));
  if (made == nullptr) {
    return nullptr;
  }
  uint8_t* code = made->code;
  std::memset(code, 0xCC, sizeof made->code);
  code[0] = 0x50;  // push eax                        (the call's result)
  code[1] = 0xFF;  // push dword [module]
  code[2] = 0x35;
  put32(code + 3, &made->module);
  code[7] = 0xFF;  // call dword [freeLibrary]
  code[8] = 0x15;
  put32(code + 9, &made->freeLibrary);
  code[13] = 0x8B;  // mov ecx, [returnAddress]
  code[14] = 0x0D;
  put32(code + 15, &made->returnAddress);
  code[19] = 0xC7;  // mov dword [running], 0
  code[20] = 0x05;
  put32(code + 21, &made->running);
  put32(code + 25, nullptr);
  code[29] = 0x58;  // pop eax
  code[30] = 0xFF;  // jmp ecx
  code[31] = 0xE1;
  made->running = 0;
  made->freeLibrary = reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "FreeLibrary"));
  FlushInstructionCache(GetCurrentProcess(), made, sizeof(ReturnThunk));
  return made;
}

HMODULE thisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&thisModule), &module);
  return module;
}

}  // namespace

LibraryCall::LibraryCall(void* frame, void* returnAddress) {
  if (outermostSlot == TLS_OUT_OF_INDEXES || TlsGetValue(outermostSlot) != nullptr) {
    return;
  }
  TlsSetValue(outermostSlot, this);
  outermost_ = true;
  // With a frame pointer the return address sits just above it; the check
  // below makes sure this build lays the frame out that way.
  returnSlot_ = static_cast<void**>(frame) + 1;
  returnAddress_ = returnAddress;
}

LibraryCall::~LibraryCall() {
  if (!outermost_) {
    return;
  }
  TlsSetValue(outermostSlot, nullptr);
  if (!holding || holdingThread != GetCurrentThreadId()) {
    return;
  }
  holding = false;
  if (thunk == nullptr) {
    thunk = makeThunk();
  }
  if (thunk == nullptr || thunk->freeLibrary == nullptr || *returnSlot_ != returnAddress_) {
    // Nowhere to give the reference back from: the library stays loaded.
    return;
  }
  thunk->module = thisModule();
  thunk->returnAddress = returnAddress_;
  thunk->running = 1;
  *returnSlot_ = thunk->code;
}

void holdLibraryUntilOutermostReturn() {
  if (holding || outermostSlot == TLS_OUT_OF_INDEXES || TlsGetValue(outermostSlot) == nullptr) {
    return;
  }
  HMODULE module = nullptr;
  if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&thisModule),
                         &module)) {
    holding = true;
    holdingThread = GetCurrentThreadId();
  }
}

void attachLibraryHold() {
  outermostSlot = TlsAlloc();
}

void detachLibraryHold() {
  if (outermostSlot != TLS_OUT_OF_INDEXES) {
    TlsFree(outermostSlot);
    outermostSlot = TLS_OUT_OF_INDEXES;
  }
  // Unloaded from the thunk itself, the thunk is still running: it stays.
  if (thunk != nullptr && thunk->running == 0) {
    VirtualFree(thunk, 0, MEM_RELEASE);
  }
  thunk = nullptr;
}

}  // namespace oriel
