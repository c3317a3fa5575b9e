#pragma once

// The host adapter: how oriel_rt reaches the items of the game host.
//
// The host side (the host itself, or a shim loaded into it) fills one
// OrielHostItems table and hands it to the export RegisterHostItems before it
// calls MarloInitialize. The library copies the table. Every routine uses the
// standard Windows calling convention (callee pops). Any pointer may be null:
// a missing item reads as 0 and a missing routine is not called.
//
// This header is plain C so that a shim in any language can mirror it.

#include <stdint.h>
#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef HWND(__stdcall* OrielGameWindowFn)(void* displayState);
typedef void(__stdcall* OrielSetFullscreenFn)(void* displayState, int32_t on);
typedef void(__stdcall* OrielApplyWindowSizeFn)(void* displayState);
typedef int32_t(__stdcall* OrielScreenSizeFn)(void);
typedef int32_t(__stdcall* OrielReadVariableFn)(int32_t identifier);
typedef void(__stdcall* OrielAssignStringFn)(void* destination, const char* text);

typedef struct OrielHostItems {
  // The size of the table the host passes: 52 bytes (the first published
  // table) or more; fields past what the library knows are ignored.
  uint32_t size;
  // Passed unchanged to the routines that take the display state.
  void* displayState;
  // Display state bytes: in full screen now (read and written), window size
  // index = window scale - 1 (read and written).
  uint8_t* fullscreen;
  uint8_t* windowSizeIndex;
  // Frames drawn in the last second (read).
  int32_t* framesLastSecond;
  // Written with 1 while the game window is the foreground window, else 0.
  uint8_t* foreground;
  OrielGameWindowFn gameWindow;
  OrielSetFullscreenFn setFullscreen;
  OrielApplyWindowSizeFn applyWindowSize;
  OrielScreenSizeFn screenWidth;
  OrielScreenSizeFn screenHeight;
  OrielReadVariableFn readVariable;
  OrielAssignStringFn assignString;
} OrielHostItems;

#ifdef __cplusplus
}
#endif
