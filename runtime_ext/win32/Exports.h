/*
 * The boundary between host and library, declared as plain C so that names carry no C++ mangling.
 * MarloInitialize loads the settings that StartupFullscreenDecision and the drawing functions
 * read, so it has to run before them.
 */
#pragma once

// Every function the DLL exports, with the standard Windows calling
// convention and (through oriel_rt.def) undecorated names.

#include <stdint.h>
#include <windows.h>

#include "runtime_ext/win32/HostItems.h"

#ifdef __cplusplus
extern "C" {
#endif

// SetMoviePosition calls this with the computed place, passes target through unchanged and returns
// its result.
typedef int32_t(__stdcall* OrielSetPositionFn)(void* target, int32_t left, int32_t top, int32_t width,
                                               int32_t height);

uint8_t __stdcall RegisterHostItems(const OrielHostItems* items);
uint8_t __stdcall MarloInitialize(int32_t reason);
void __stdcall DataInitialized(void);
void __stdcall StartupFullscreenDecision(const char* word);
LRESULT __stdcall CustomGameWndProc(WNDPROC previous, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void __stdcall F5Handler(void);
// Has the parameters and result of GDI's StretchBlt, so it can take the place of a call to it.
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
