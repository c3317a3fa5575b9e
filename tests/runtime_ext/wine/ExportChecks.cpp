/*
 * Checks the library's exports one area at a time against a fake host: calling convention,
 * start-up, window title, code patches, full-screen rectangle, frame stretching, and the text and
 * movie hooks. runExportChecks loads one Library and hands it by reference from check to check;
 * many of them replace it with a fresh load under the settings record they need. Expected results
 * are built independently of the library, as a patched copy of the code region, a plain StretchBlt
 * or an overlay drawn by hand, and then compared. The host's state and the code region are shared,
 * so a check sets the values it depends on, and the start-up check has to come before anything
 * that initializes the library for real.
 */
#include <windows.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/runtime_ext/wine/Checks.h"
#include "tests/runtime_ext/wine/DialogDriver.h"
#include "tests/runtime_ext/wine/FakeHost.h"
#include "tests/runtime_ext/wine/HostChecks.h"
#include "tests/runtime_ext/wine/StdcallProbe.h"

namespace harness {

namespace {

// The built-in code changes as the host build expects them.
const std::pair<uint32_t, const char*> kBuiltInPatches[] = {
    {0x46AB25, "EB"},
    {0x46B433, "8D464450FF15896B4E"},
    {0x46B43D, "E97D000000"},
    {0x46B664, "8B45FC8D404450FF15896B4E00E92B010000"},
    {0x46B809, "EB57"},
    {0x46B88D, "68230100006A006A"},
    {0x46B896, "6A006A006AFE8B45FC8B8080000000E8DA0BFDFF50E8E4BAF9FFEB0E"},
    {0x46BC47, "EB"},
    {0x46BE60, "8B5060528B12FFB29C0000008D5070528D504452FF15B46B4E00C3"},
    {0x46BF9C, "EB"},
};

// Takes two digits per byte, so "E97D000000" becomes E9 7D 00 00 00. A single digit left at the
// end is dropped.
std::vector<uint8_t> hexBytes(const char* text) {
  std::vector<uint8_t> bytes;
  for (std::size_t i = 0; text[i] != '\0' && text[i + 1] != '\0'; i += 2) {
    // The terminator makes strtoul stop after these two digits instead of reading on through the
    // rest of the text.
    char pair[3] = {text[i], text[i + 1], '\0'};
    bytes.push_back(static_cast<uint8_t>(std::strtoul(pair, nullptr, 16)));
  }
  return bytes;
}

// The region as the built-in list should leave it: fill bytes with the
// patches written over them.
std::vector<uint8_t> expectedPatchedRegion() {
  std::vector<uint8_t> expected(kRegionSize);
  for (uint32_t i = 0; i < kRegionSize; ++i) {
    expected[i] = fillByte(i);
  }
  for (const auto& patch : kBuiltInPatches) {
    const std::vector<uint8_t> bytes = hexBytes(patch.second);
    // Patch addresses are absolute, so the region's base is taken off to get an index. Each patch
    // must lie wholly inside the region, since memcpy checks nothing. Bytes between patches keep
    // their fill: the nine bytes at 0x46B433 end at 0x46B43B and the next patch starts at
    // 0x46B43D, so a write that runs one byte too far shows up at 0x46B43C.
    std::memcpy(&expected[patch.first - kRegionAddress], bytes.data(), bytes.size());
  }
  return expected;
}

bool regionEquals(const std::vector<uint8_t>& expected) {
  return std::memcmp(region(), expected.data(), kRegionSize) == 0;
}

bool regionIsPristine() {
  for (uint32_t i = 0; i < kRegionSize; ++i) {
    if (region()[i] != fillByte(i)) {
      return false;
    }
  }
  return true;
}

// VirtualQuery describes the run of pages that begins at the address given, and its length is not
// looked at here, so the answer speaks for the page where the region starts.
DWORD regionProtection() {
  MEMORY_BASIC_INFORMATION info{};
  VirtualQuery(region(), &info, sizeof info);
  return info.Protect;
}

// Returns the face the font mapper really picked. For a name it does not know that is a
// substitute, so getting the same name back shows that the font is in use.
std::string resolvedFace(const char* face) {
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font = CreateFontA(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
  HGDIOBJ previous = SelectObject(dc, font);
  char name[LF_FACESIZE] = {};
  GetTextFaceA(dc, LF_FACESIZE, name);
  // The font has to be out of the device context before it is deleted.
  SelectObject(dc, previous);
  DeleteObject(font);
  DeleteDC(dc);
  return name;
}

int CALLBACK countFace(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM count) {
  ++*reinterpret_cast<int*>(count);
  // Any non-zero value keeps the enumeration going.
  return 1;
}

// Asks the font list rather than creating a font: Wine keeps realised fonts
// in a cache keyed by their LOGFONT, so a font created for a face before it
// was registered would keep resolving to the stand-in afterwards.
bool faceInstalled(const char* face) {
  LOGFONTA wanted{};
  // With the default character set, a face is listed once for each character set it covers. The
  // count can therefore exceed one for a single font, and only zero or not matters.
  wanted.lfCharSet = DEFAULT_CHARSET;
  lstrcpynA(wanted.lfFaceName, face, LF_FACESIZE);
  HDC dc = CreateCompatibleDC(nullptr);
  int count = 0;
  EnumFontFamiliesExA(dc, &wanted, countFace, reinterpret_cast<LPARAM>(&count), 0);
  DeleteDC(dc);
  return count > 0;
}

bool keyIsDown(int key) {
  // The high bit says that the key is down now. The low bit, which can tell of an earlier press,
  // is masked out.
  return (GetAsyncKeyState(key) & 0x8000) != 0;
}

// A 32-bit top-down DIB section to draw into and read back.
struct Surface {
  Surface(int width, int height) : width(width), height(height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height puts row 0 at the top. Together with 32-bit pixels, which need no padding
    // at the end of a row, this is what makes the index y * width + x correct.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    dc = CreateCompatibleDC(nullptr);
    // The pixel memory belongs to the bitmap, so pixels is valid only until the destructor deletes
    // it.
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&pixels), nullptr, 0);
    previous = SelectObject(dc, bitmap);
  }
  ~Surface() {
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  // The top byte carries no colour and is masked off. A pixel reads as 0xRRGGBB, the reverse of
  // the order in a COLORREF.
  uint32_t at(int x, int y) const { return pixels[y * width + x] & 0xFFFFFF; }
  // Both surfaces must have the same size, because only this one's is used. GDI may hold drawing
  // calls back in a batch, so they are flushed before the memory is read directly.
  bool sameAs(const Surface& other) const {
    GdiFlush();
    return std::memcmp(pixels, other.pixels, static_cast<std::size_t>(width) * height * 4) == 0;
  }

  int width;
  int height;
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ previous = nullptr;
  uint32_t* pixels = nullptr;
};

// The game frame: a pattern with sharp edges so that smoothing shows.
void paintFrame(Surface& frame) {
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      // Blocks of 3 by 5 pixels alternate between a flat colour and one that changes with the
      // position, so a shifted source shows as well as a smoothed one. Pixel (3, 0) gives 1 + 0,
      // odd, hence 0xF0A020; pixel (6, 1) gives 2 + 0, even, hence 0x102080 + 6 + 0x100 =
      // 0x102186.
      frame.pixels[y * frame.width + x] = ((x / 3 + y / 5) % 2) ? 0x00F0A020 : 0x00102080 + x + (y << 8);
    }
  }
}

struct StretchResult {
  BOOL result = FALSE;
  int mode = 0;
  bool samePixels = false;
  bool overlayBlue = false;
  bool overlayWhite = false;
  bool outsideOverlaySame = false;
  // The whole picture equals a plain stretch with the overlay drawn over it
  // by hand: the text, font, colours and place all count.
  bool sameAsReferenceOverlay = false;
};

// The frame-rate overlay as it must look: "FPS: <rate>" at (8, 8) in an
// 11-pixel "MS Serif", white on opaque blue.
void drawReferenceOverlay(HDC dc, int32_t rate) {
  HFONT font = CreateFontA(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "MS Serif");
  HGDIOBJ previous = SelectObject(dc, font);
  SetBkMode(dc, OPAQUE);
  // A COLORREF is 0xBBGGRR, so this is blue; read back through Surface::at it is 0x0000FF.
  SetBkColor(dc, 0xFF0000);
  SetTextColor(dc, 0xFFFFFF);
  const std::string text = format("FPS: %d", rate);
  TextOutA(dc, 8, 8, text.c_str(), static_cast<int>(text.size()));
  SelectObject(dc, previous);
  DeleteObject(font);
}

// Draws the same frame twice, once through the library and once with a plain StretchBlt in
// plainMode, and records how the two pictures compare. The caller sets the host's full-screen byte
// and frame rate beforehand and decides which of the results matter for its case.
StretchResult presentFrame(const Library& library, int plainMode) {
  Surface frame(320, 240);
  paintFrame(frame);
  Surface custom(640, 480);
  Surface plain(640, 480);
  StretchResult out;
  // Distinct offsets and sizes, so that any argument passed in the wrong
  // place changes the picture.
  out.result = library.customStretchBlt(custom.dc, 11, 17, 600, 420, frame.dc, 3, 7, 290, 210, SRCCOPY);
  // Read from the destination after the call, so the library has to leave the mode it chose set
  // there.
  out.mode = GetStretchBltMode(custom.dc);
  SetStretchBltMode(plain.dc, plainMode);
  StretchBlt(plain.dc, 11, 17, 600, 420, frame.dc, 3, 7, 290, 210, SRCCOPY);
  GdiFlush();
  // Compared before the reference overlay goes onto the plain picture; afterwards the two would
  // differ in every case without an overlay.
  out.samePixels = custom.sameAs(plain);
  drawReferenceOverlay(plain.dc, host().framesLastSecond);
  GdiFlush();
  out.sameAsReferenceOverlay = custom.sameAs(plain);
  for (int y = 8; y < 24; ++y) {
    for (int x = 8; x < 48; ++x) {
      // Neither colour can come from the frame: every pixel of the pattern has some red in it,
      // which rules out pure blue, and none is white. A hit is therefore the overlay's background
      // or text.
      out.overlayBlue |= custom.at(x, y) == 0x0000FF;
      out.overlayWhite |= custom.at(x, y) == 0xFFFFFF;
    }
  }
  out.outsideOverlaySame = true;
  // Starts at (100, 100), clear of the text at (8, 8), and samples every seventh pixel in both
  // directions.
  for (int y = 100; y < 480; y += 7) {
    for (int x = 100; x < 640; x += 7) {
      out.outsideOverlaySame &= custom.at(x, y) == plain.at(x, y);
    }
  }
  return out;
}

void checkExportTableAndStack(const Library& library) {
  check(library.module != nullptr, "oriel_rt.dll loads");
  check(library.complete(), "every export resolves by its undecorated name");
  uint32_t result = 0;
  // Arguments travel as raw 32-bit words, pointers included, so this works only in a 32-bit build.
  const uint32_t atbArgs[] = {0, 10};
  checkEqual(callAndMeasureStack(reinterpret_cast<const void*>(library.atbHandlerMain), atbArgs, 2, &result), 0,
             "ATBHandlerMain pops its arguments");
  // The same pair is called directly in checkHooks and expects 50 there too, so a match shows that
  // the probe delivers both arguments in the right order.
  checkEqual(static_cast<int32_t>(result), 50, "ATBHandlerMain through the probe");
  const uint32_t reasonArgs[] = {0};
  checkEqual(callAndMeasureStack(reinterpret_cast<const void*>(library.marloInitialize), reasonArgs, 1, &result),
             0, "MarloInitialize pops its argument");
  // Only the low byte is compared, so whatever the upper bits of the result hold does not count.
  checkEqual(result & 0xFF, 0, "MarloInitialize(0) returns 0");
  RECT rect{};
  const uint32_t rectArgs[] = {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&rect))};
  checkEqual(callAndMeasureStack(reinterpret_cast<const void*>(library.getFullscreenRect), rectArgs, 1, &result),
             0, "GetFullscreenRect pops its argument");
  checkEqual(callAndMeasureStack(reinterpret_cast<const void*>(library.dataInitialized), nullptr, 0, &result), 0,
             "DataInitialized leaves the stack as it was");
}

// Calls reasons 0 and 2 first and looks for side effects, then reason 1 and looks for its results:
// fonts, page protection and released keys. The order matters, as the effects of reason 1 would
// hide a wrong effect of the others.
void checkInitialization(Library& library) {
  // A key held before start-up, and one of the codes that is left alone.
  keybd_event('A', 0, 0, 0);
  keybd_event(VK_APPS, 0, 0, 0);
  const bool heldBefore = keyIsDown('A');

  checkEqual(library.marloInitialize(0), 0, "MarloInitialize(0) returns 0");
  checkEqual(library.marloInitialize(2), 0, "MarloInitialize(2) returns 0");
  check(!faceInstalled("Torvan") && !faceInstalled("TorvanG"), "fonts not registered before MarloInitialize(1)");
  checkEqual(regionProtection(), PAGE_EXECUTE_READ, "code region untouched by other reasons");
  // Passes when the injected key never became visible, since nothing can be said about it then;
  // that case is recorded on its own further down.
  check(!heldBefore || keyIsDown('A'), "held key untouched by other reasons");

  checkEqual(library.marloInitialize(1), 1, "MarloInitialize(1) returns 1");
  check(faceInstalled("Torvan") && faceInstalled("TorvanG"), "both fonts listed after MarloInitialize(1)");
  checkEqual(resolvedFace("Torvan"), "Torvan", "face Torvan resolves to the embedded font");
  checkEqual(resolvedFace("TorvanG"), "TorvanG", "face TorvanG resolves to the embedded font");
  checkEqual(regionProtection(), PAGE_EXECUTE_READWRITE, "code region made writable");
  check(heldBefore, "injected key-down is visible to the process");
  check(!keyIsDown('A'), "held key released by MarloInitialize(1)");
  check(keyIsDown(VK_APPS), "applications key is not among the released keys");
  // The library leaves this key down, so the check lets it go itself, or it would stay held for
  // the checks that follow.
  keybd_event(VK_APPS, 0, KEYEVENTF_KEYUP, 0);
  check(regionIsPristine(), "initialization writes no code");
}

void checkTitle(Library& library) {
  writeSettingsFile("Harness Title");
  // The file is written before the reload, so the newly loaded library can find it. The last
  // settings byte turns the frame rate on; in a window it goes into the title, with at least two
  // digits, 7 as 07 and 120 as it is.
  library = reloadWithSettings(library, settingsBytes(0, 2, 0, 0, 0, 0, 0, 1));
  host().fullscreen = 0;
  host().framesLastSecond = 7;
  presentFrame(library, COLORONCOLOR);
  checkEqual(windowTitle(), "Harness Title (FPS: 07)", "title from TORV_RT.ini with rate 07");
  host().framesLastSecond = 120;
  presentFrame(library, COLORONCOLOR);
  checkEqual(windowTitle(), "Harness Title (FPS: 120)", "title with rate 120");
  // The rate stays at 120 here, so a library that rewrote the title on every frame would replace
  // this text.
  SetWindowTextA(host().window, "changed");
  presentFrame(library, COLORONCOLOR);
  checkEqual(windowTitle(), "changed", "title rewritten only when the rate changes");

  removeSettingsFile();
  library = reloadWithSettings(library, settingsBytes(0, 2, 0, 0, 0, 0, 0, 1));
  host().framesLastSecond = 30;
  presentFrame(library, COLORONCOLOR);
  checkEqual(windowTitle(), "Untitled (FPS: 30)", "title Untitled without TORV_RT.ini");

  library = reloadWithSettings(library, settingsBytes(0, 2, 0, 0, 0, 0, 0, 0));
  SetWindowTextA(host().window, "plain");
  host().framesLastSecond = 55;
  presentFrame(library, COLORONCOLOR);
  checkEqual(windowTitle(), "plain", "title left alone without showFps");
}

void checkStartupWords(Library& library) {
  struct Step {
    const char* word;
    const char* calls;
  };
  const Step steps[] = {
      {"fullscreen", "fullscreen 0, apply 1"},  // other letter case changes nothing
      {"FullScreen", "fullscreen 1"},
      {nullptr, "fullscreen 1"},
      {"Window", "fullscreen 0, apply 1"},
      {"window", "fullscreen 0, apply 1"},
  };
  library = reloadWithSettings(library, {});
  for (const Step& step : steps) {
    // Cleared for each word, so that the joined list holds the calls of this step alone.
    host().calls.clear();
    library.startupFullscreenDecision(step.word);
    checkEqual(joinCalls(), step.calls,
               std::string("StartupFullscreenDecision(") + (step.word ? step.word : "null") + ")");
  }
}

// Follows the built-in patches through their life: kept off under DirectDraw, written for GDI, not
// written twice, taken back and written again through the dialog, and kept off without a host
// table. The region is refilled wherever a case has to start from the original bytes.
void checkPatches(Library& library) {
  refillRegion();
  library = reloadWithSettings(library, settingsBytes(0, 2, 0, 1, 0, 0, 0, 0));
  library.startupFullscreenDecision(nullptr);
  check(regionIsPristine(), "DirectDraw chosen: no code written");

  refillRegion();
  library = reloadWithSettings(library, {});
  const std::vector<uint8_t> patched = expectedPatchedRegion();
  library.startupFullscreenDecision(nullptr);
  check(regionEquals(patched), "GDI chosen: the built-in list is written exactly");

  const uint32_t probe = 0x46AB25 - kRegionAddress;
  // A marker over the first patch, which is the single byte EB. If either the start-up call or OK
  // in the dialog wrote the list again, EB would replace it.
  region()[probe] = 0x11;
  library.startupFullscreenDecision(nullptr);
  runDialog(library, [](HWND dialog) { click(dialog, IDOK); });
  checkEqual(region()[probe], 0x11, "switching on twice writes once");
  // Puts the patched byte back, so the region is again as the library left it before the switching
  // starts.
  region()[probe] = 0xEB;

  // As the user does it: DirectDraw and OK, then GDI and OK.
  runDialog(library, [](HWND dialog) {
    click(dialog, 1012);
    click(dialog, IDOK);
  });
  // Pristine means the fill bytes, so the library has to have kept what it overwrote.
  check(regionIsPristine(), "DirectDraw + OK restores the previous bytes");
  // A missing or short record gives -1, which fails the check instead of reading past its end.
  checkEqual(storedVideoSettings().size() > 9 ? storedVideoSettings()[9] : -1, 1, "DirectDraw + OK stores useDirectDraw");
  runDialog(library, [](HWND dialog) {
    click(dialog, 1013);
    click(dialog, IDOK);
  });
  check(regionEquals(patched), "GDI + OK writes the list again");
  checkEqual(storedVideoSettings().size() > 9 ? storedVideoSettings()[9] : -1, 0, "GDI + OK stores useDirectDraw 0");
  runDialog(library, [](HWND dialog) {
    click(dialog, 1012);
    click(dialog, IDOK);
  });

  // A host that registers no table: nothing is written, and the full-screen
  // rectangle still comes from the display (the 1280x1024 test screen).
  refillRegion();
  unloadLibrary(library);
  removeVideoSettings();
  library = loadLibrary(false);
  library.marloInitialize(1);
  library.startupFullscreenDecision(nullptr);
  check(regionIsPristine(), "no host table: the built-in list stays off");
  RECT rect{};
  library.getFullscreenRect(&rect);
  // The picture is 1280x960, twice 640x480, centred on 1280x1024: (1024 - 960) / 2 = 32 at the top
  // and 32 + 960 = 992 at the bottom.
  check(rect.left == 0 && rect.top == 32 && rect.right == 1280 && rect.bottom == 992,
        "no host table: full-screen rectangle from the display",
        format("got (%ld, %ld, %ld, %ld)", rect.left, rect.top, rect.right, rect.bottom));
}

// RegisterHostItems takes any table from the first published size on.
void checkHostTableSizes(Library& library) {
  // A table with four more fields after the known ones, as a later host might pass; its size field
  // covers them too.
  struct Grown {
    OrielHostItems items;
    uint32_t later[4];
  };
  OrielHostItems items = hostItems();
  // Thirteen fields of four bytes, 52 in all, is the least that is accepted; 48 is refused just
  // below.
  items.size = 13 * 4;
  checkEqual(library.registerHostItems(&items), 1, "RegisterHostItems: the first published size");
  items.size = 12 * 4;
  checkEqual(library.registerHostItems(&items), 0, "RegisterHostItems: a shorter table is refused");
  Grown grown{hostItems(), {1, 2, 3, 4}};
  grown.items.size = sizeof grown;
  checkEqual(library.registerHostItems(&grown.items), 1, "RegisterHostItems: a longer table");
  host().screenWidth = 1024;
  host().screenHeight = 768;
  RECT rect{};
  library.getFullscreenRect(&rect);
  // The expected picture is 960x720, which is 1.5 times 640x480: (1024 - 960) / 2 = 32 and (768 -
  // 720) / 2 = 24.
  check(rect.left == 32 && rect.top == 24 && rect.right == 992 && rect.bottom == 744,
        "the longer table's known fields are used",
        format("got (%ld, %ld, %ld, %ld)", rect.left, rect.top, rect.right, rect.bottom));
  checkEqual(library.registerHostItems(nullptr), 1, "RegisterHostItems(null) clears the table");
  const OrielHostItems restored = hostItems();
  // The null call took the table away, so the usual one is registered again before the check ends.
  library.registerHostItems(&restored);
}

void checkFullscreenRect(Library& library) {
  struct Case {
    int32_t width, height;
    uint8_t uneven, ignoreAspect;
    RECT expected;
  };
  // With uneven off, 1920x1080 holds 1280x960, so the margins are 320 and 60, and ignoreAspect
  // alone changes nothing. With uneven on, the picture grows to the full height at 4:3: 1080 * 4 /
  // 3 = 1440, left (1920 - 1440) / 2 = 240. A width of 1921 would give 240.5 and is cut to 240.
  // With both on, it fills the screen.
  const Case cases[] = {
      {1920, 1080, 0, 0, {320, 60, 1600, 1020}},
      {1280, 1024, 0, 0, {0, 32, 1280, 992}},
      {1920, 1080, 0, 1, {320, 60, 1600, 1020}},
      {1920, 1080, 1, 0, {240, 0, 1680, 1080}},
      {1280, 1024, 1, 0, {0, 32, 1280, 992}},
      {1024, 768, 1, 0, {0, 0, 1024, 768}},
      {1921, 1080, 1, 0, {240, 0, 1680, 1080}},
      {1280, 1024, 1, 1, {0, 0, 1280, 1024}},
  };
  for (const Case& c : cases) {
    library = reloadWithSettings(library, settingsBytes(0, 2, 0, 0, c.uneven, c.ignoreAspect, 0, 0));
    host().screenWidth = c.width;
    host().screenHeight = c.height;
    // None of the expected rectangles contains -1, so a field the library does not write fails the
    // comparison.
    RECT rect{-1, -1, -1, -1};
    library.getFullscreenRect(&rect);
    const std::string name = format("GetFullscreenRect %dx%d uneven %d ignoreAspect %d", c.width, c.height,
                                    c.uneven, c.ignoreAspect);
    check(std::memcmp(&rect, &c.expected, sizeof rect) == 0, name,
          format("got (%ld, %ld, %ld, %ld)", rect.left, rect.top, rect.right, rect.bottom));
  }
}

void checkStretch(Library& library) {
  struct Case {
    const char* name;
    std::vector<uint8_t> settings;
    uint8_t fullscreen;
    int mode;
  };
  // The third settings byte smooths in a window, the seventh in full screen. The first four cases
  // set the two to opposite values, so reading the wrong one fails; the DirectDraw case sets both
  // and still expects the sharp mode.
  const Case cases[] = {
      {"window, sharp", settingsBytes(0, 2, 0, 0, 0, 0, 1, 0), 0, COLORONCOLOR},
      {"window, smooth", settingsBytes(0, 2, 1, 0, 0, 0, 0, 0), 0, HALFTONE},
      {"full screen GDI, smooth", settingsBytes(1, 2, 0, 0, 0, 0, 1, 0), 1, HALFTONE},
      {"full screen GDI, sharp", settingsBytes(1, 2, 1, 0, 0, 0, 0, 0), 1, COLORONCOLOR},
      {"full screen DirectDraw ignores smoothing", settingsBytes(1, 2, 1, 1, 0, 0, 1, 0), 1, COLORONCOLOR},
  };
  for (const Case& c : cases) {
    library = reloadWithSettings(library, c.settings);
    host().fullscreen = c.fullscreen;
    // The expected mode also drives the reference stretch, so the mode left on the device context
    // and the pixels are checked independently.
    const StretchResult out = presentFrame(library, c.mode);
    check(out.result != FALSE, std::string("CustomStretchBlt result: ") + c.name);
    checkEqual(out.mode, c.mode, std::string("stretch mode: ") + c.name);
    check(out.samePixels, std::string("pixels equal plain StretchBlt: ") + c.name);
  }

  library = reloadWithSettings(library, settingsBytes(1, 2, 0, 0, 0, 0, 0, 1));
  host().fullscreen = 1;
  host().framesLastSecond = 7;
  // The overlay shows the rate without a leading zero, 7 as "FPS: 7", where the title shows 07.
  const StretchResult overlay = presentFrame(library, COLORONCOLOR);
  check(overlay.overlayBlue && overlay.overlayWhite, "full screen overlay: white text on blue at (8, 8)");
  check(overlay.sameAsReferenceOverlay, "full screen overlay: \"FPS: 7\" in MS Serif -11, pixel for pixel");
  host().framesLastSecond = 120;
  check(presentFrame(library, COLORONCOLOR).sameAsReferenceOverlay, "full screen overlay: \"FPS: 120\"");
  host().framesLastSecond = 7;
  check(overlay.outsideOverlaySame, "full screen overlay leaves the rest of the frame alone");
  // There is no reload in between, so the overlay has to follow the host's full-screen byte at the
  // time of the call.
  host().fullscreen = 0;
  const StretchResult windowed = presentFrame(library, COLORONCOLOR);
  check(windowed.samePixels, "no overlay in a window");
}

void checkHooks(Library& library) {
  host().variables = {{5, 42}, {6, -7}, {7, 123456}};
  struct Case {
    int32_t count, identifier;
    const char* text;
    const char* expected;
  };
  // The count acts as a least width filled with zeros, the sign included: 42 becomes 0042 and -7
  // becomes -007, while 123456 is longer than four and stays whole. Identifier 0 leaves the text
  // as it is, a null text counts as empty, and with a count of -2 the number follows the text
  // unpadded.
  const Case cases[] = {
      {4, 5, "Gold ####", "Gold 0042"},   {4, 6, "Gold ####", "Gold -007"}, {4, 7, "Gold ####", "Gold 123456"},
      {4, 0, "Gold ####", "Gold ####"},   {3, 5, nullptr, "042"},           {9, 0, nullptr, ""},
      {-2, 5, "Gold ", "Gold 42"},
  };
  for (const Case& c : cases) {
    // Seeded with other text, so that even the empty result has to be written.
    std::string destination = "untouched";
    library.handleNameRepl(c.count, c.identifier, c.text, &destination);
    checkEqual(destination, c.expected,
               format("HandleNameRepl(%d, %d, %s)", c.count, c.identifier, c.text ? c.text : "null"));
  }

  // Two arguments, then the result. The rows fit second * (275000 - first) / 55000 with the factor
  // never below 1: 0 gives 5 * 10 = 50, 165000 gives 2 * 3 = 6, 192500 gives 1.5 * 3 = 4.5, cut to
  // 4, and 300000 is held at 1.
  const int32_t atb[][3] = {{0, 10, 50}, {220000, 10, 10}, {300000, 10, 10}, {165000, 3, 6}, {192500, 3, 4}};
  for (const auto& row : atb) {
    checkEqual(library.atbHandlerMain(row[0], row[1]), row[2], format("ATBHandlerMain(%d, %d)", row[0], row[1]));
  }
}

struct MovieCall {
  void* target = nullptr;
  int32_t values[4] = {};
  int calls = 0;
};

// Called by the library through a bare address, so the convention and the parameter order must
// match what it expects. The target doubles as the record to fill in, which spares a global.
int32_t __stdcall setMoviePosition(void* target, int32_t left, int32_t top, int32_t width, int32_t height) {
  auto* call = static_cast<MovieCall*>(target);
  call->target = target;
  call->values[0] = left;
  call->values[1] = top;
  call->values[2] = width;
  call->values[3] = height;
  ++call->calls;
  return 0x1234;
}

// The movie rectangle is given by its edges, but the callback takes a size: 10, 20, 170, 140 is
// 160 by 120 at (10, 20). In this 640x480 frame every value is doubled, giving 20, 40, 320, 240.
void checkMovie(Library& library) {
  MovieCall call;
  const RECT frame{0, 0, 640, 480};
  const RECT movie{10, 20, 170, 140};
  const uint32_t args[] = {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&frame)),
                           static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&movie)),
                           static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&setMoviePosition)),
                           static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&call))};
  uint32_t result = 0;
  checkEqual(callAndMeasureStack(reinterpret_cast<const void*>(library.setMoviePosition), args, 4, &result), 0,
             "SetMoviePosition pops its arguments");
  checkEqual(result, 0x1234, "SetMoviePosition returns the callback's result");
  checkEqual(call.calls, 1, "callback called once");
  check(call.target == &call, "callback gets its target");
  check(call.values[0] == 20 && call.values[1] == 40 && call.values[2] == 320 && call.values[3] == 240,
        "callback gets 20, 40, 320, 240",
        format("got %d, %d, %d, %d", call.values[0], call.values[1], call.values[2], call.values[3]));
}

}  // namespace

void runExportChecks() {
  // Leftovers of an earlier run would change what the first load reads.
  removeVideoSettings();
  removeSettingsFile();
  Library library = loadLibrary();
  checkExportTableAndStack(library);
  // The later checks call through the export pointers, so they run only when every one was found.
  if (!library.complete()) {
    return;
  }
  checkInitialization(library);
  checkTitle(library);
  runSettingsRecordChecks(library);
  checkStartupWords(library);
  checkPatches(library);
  // checkPatches ends with a library that was loaded without a host table, and the next checks
  // need one loaded the usual way.
  library = reloadWithSettings(library, {});
  checkHostTableSizes(library);
  checkFullscreenRect(library);
  checkStretch(library);
  checkHooks(library);
  checkMovie(library);
  runWindowChecks(library);
  unloadLibrary(library);
  removeVideoSettings();
}

}  // namespace harness
