#include "runtime_ext/win32/Runtime.h"

namespace oriel {

namespace {

Runtime* instance = nullptr;

}  // namespace

Runtime& runtime() {
  return *instance;
}

void createRuntime(HMODULE module) {
  delete instance;
  instance = new Runtime();
  instance->module = module;
}

void destroyRuntime() {
  delete instance;
  instance = nullptr;
}

bool hostIsFullscreen() {
  const uint8_t* flag = runtime().host.fullscreen;
  return flag != nullptr && *flag != 0;
}

void hostSetFullscreenFlag(bool on) {
  if (uint8_t* flag = runtime().host.fullscreen) {
    *flag = on ? 1 : 0;
  }
}

void hostSetWindowSizeIndex(uint8_t index) {
  if (uint8_t* value = runtime().host.windowSizeIndex) {
    *value = index;
  }
}

uint8_t hostWindowSizeIndex() {
  const uint8_t* value = runtime().host.windowSizeIndex;
  return value != nullptr ? *value : 0;
}

int32_t hostFrameRate() {
  const int32_t* value = runtime().host.framesLastSecond;
  return value != nullptr ? *value : 0;
}

HWND hostGameWindow() {
  const OrielHostItems& host = runtime().host;
  return host.gameWindow != nullptr ? host.gameWindow(host.displayState) : nullptr;
}

void hostSetFullscreen(bool on) {
  const OrielHostItems& host = runtime().host;
  if (host.setFullscreen != nullptr) {
    host.setFullscreen(host.displayState, on ? 1 : 0);
  }
}

void hostApplyWindowSize() {
  const OrielHostItems& host = runtime().host;
  if (host.applyWindowSize != nullptr) {
    host.applyWindowSize(host.displayState);
  }
}

int32_t hostScreenWidth() {
  const OrielHostItems& host = runtime().host;
  return host.screenWidth != nullptr ? host.screenWidth() : 0;
}

int32_t hostScreenHeight() {
  const OrielHostItems& host = runtime().host;
  return host.screenHeight != nullptr ? host.screenHeight() : 0;
}

int32_t hostReadVariable(int32_t identifier) {
  const OrielHostItems& host = runtime().host;
  return host.readVariable != nullptr ? host.readVariable(identifier) : 0;
}

void hostAssignString(void* destination, const char* text) {
  const OrielHostItems& host = runtime().host;
  if (host.assignString != nullptr) {
    host.assignString(destination, text);
  }
}

CodeRegion hostCodeRegion() {
  return CodeRegion(reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(kCodeRegionAddress)),
                    kCodeRegionAddress, kCodeRegionSize);
}

}  // namespace oriel
