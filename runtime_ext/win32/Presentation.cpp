/*
 * Puts each frame on the screen and applies the start-up display choice to the host. For a frame,
 * planPresentation decides what is needed, then the title, the stretch and the overlay follow in
 * that order. The settings, the last shown rate and the overlay font live in the shared runtime,
 * so what StartupFullscreenDecision changes there affects every later frame.
 */
#include <windows.h>

#include <string>

#include "runtime_ext/FrameLayout.h"
#include "runtime_ext/PresentationRules.h"
#include "runtime_ext/win32/Exports.h"
#include "runtime_ext/win32/Runtime.h"

namespace oriel {

namespace {

// A COLORREF is laid out as 0x00BBGGRR, so the high byte here is blue.
constexpr COLORREF kOverlayBackground = 0xFF0000;  // blue
constexpr COLORREF kOverlayText = 0xFFFFFF;
constexpr int kOverlayPosition = 8;

HFONT overlayFont() {
  Runtime& state = runtime();
  // Created on first use and kept, so that no font is made per frame; after a failed creation the
  // next call tries again.
  if (state.overlayFont == nullptr) {
    state.overlayFont = CreateFontA(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                    OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                    DEFAULT_PITCH | FF_DONTCARE, "MS Serif");
  }
  return state.overlayFont;
}

void drawFrameRateOverlay(HDC destination, int32_t rate) {
  SetBkMode(destination, OPAQUE);
  SetBkColor(destination, kOverlayBackground);
  SetTextColor(destination, kOverlayText);
  // Without the font the text is still drawn, in whatever font the context holds.
  if (HFONT font = overlayFont()) {
    SelectObject(destination, font);
  }
  const std::string text = frameRateOverlay(rate);
  TextOutA(destination, kOverlayPosition, kOverlayPosition, text.c_str(), static_cast<int>(text.size()));
}

}  // namespace

}  // namespace oriel

extern "C" BOOL __stdcall CustomStretchBlt(HDC destination, int xDest, int yDest, int wDest, int hDest,
                                           HDC source, int xSrc, int ySrc, int wSrc, int hSrc, DWORD rop) {
  using namespace oriel;
  Runtime& state = runtime();
  const VideoSettings& settings = state.settings;
  const int32_t rate = hostFrameRate();
  const PresentationPlan plan = planPresentation(settings, hostIsFullscreen(), rate, state.lastShownRate);
  if (plan.updateTitle) {
    // Stored even when there is no window, so an unchanged rate is not tried again. While the rate
    // stays at 60, for example, the title is set once and then left alone.
    state.lastShownRate = rate;
    if (HWND window = hostGameWindow()) {
      SetWindowTextA(window, frameRateTitle(state.title, rate).c_str());
    }
  }
  SetStretchBltMode(destination, plan.smooth ? HALFTONE : COLORONCOLOR);
  const BOOL result = StretchBlt(destination, xDest, yDest, wDest, hDest, source, xSrc, ySrc, wSrc, hSrc, rop);
  // Comes after the stretch, which would otherwise paint over the text. The value returned is that
  // of the stretch alone.
  if (plan.drawOverlay) {
    drawFrameRateOverlay(destination, rate);
  }
  return result;
}

extern "C" void __stdcall GetFullscreenRect(RECT* out) {
  if (out == nullptr) {
    return;
  }
  const oriel::FrameRect rect =
      oriel::fullscreenRect(oriel::hostScreenWidth(), oriel::hostScreenHeight(), oriel::runtime().settings);
  out->left = rect.left;
  out->top = rect.top;
  out->right = rect.right;
  out->bottom = rect.bottom;
}

extern "C" void __stdcall StartupFullscreenDecision(const char* word) {
  using namespace oriel;
  VideoSettings& settings = runtime().settings;
  applyStartupWord(settings, word);
  // Tested after the start-up word, which changes only the fullscreen field and so cannot affect
  // this choice.
  if (!settings.useDirectDraw) {
    switchBuiltInPatches(true);
  }
  hostSetFullscreen(settings.fullscreen != 0);
  hostSetWindowSizeIndex(windowSizeIndexFor(settings.windowScale));
  // The size index is written beforehand because hostApplyWindowSize receives no size itself; in
  // full screen the index is stored but not applied here.
  if (!settings.fullscreen) {
    hostApplyWindowSize();
  }
}
