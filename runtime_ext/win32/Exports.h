#pragma once

// Every function the DLL exports, with the standard Windows calling
// convention and (through oriel_rt.def) undecorated names.

#include <stdint.h>
#include <windows.h>

#include "runtime_ext/win32/HostItems.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t(__stdcall* OrielSetPositionFn)(void* target, int32_t left, int32_t top, int32_t width,
                                               int32_t height);

uint8_t __stdcall RegisterHostItems(const OrielHostItems* items);
uint8_t __stdcall MarloInitialize(int32_t reason);
// Stores the current video settings (the settings dialog's save); 1 on success.
uint8_t __stdcall SaveVideoSettings(void);
// Switches the built-in code changes on (non-zero) or off, as the settings
// dialog does after OK; returns PatchSet::enable's flag.
uint8_t __stdcall EnableBuiltInPatches(int32_t on);
void __stdcall DataInitialized(void);
void __stdcall StartupFullscreenDecision(const char* word);
BOOL __stdcall CustomStretchBlt(HDC destination, int xDest, int yDest, int wDest, int hDest, HDC source,
                                int xSrc, int ySrc, int wSrc, int hSrc, DWORD rop);
void __stdcall GetFullscreenRect(RECT* out);
int32_t __stdcall SetMoviePosition(const RECT* frame, const RECT* movie, OrielSetPositionFn setPosition,
                                   void* target);
int32_t __stdcall ATBHandlerMain(int32_t value, int32_t amount);
void __stdcall HandleNameRepl(int32_t count, int32_t identifier, const char* text, void* hostString);

#ifdef __cplusplus
}
#endif
