#include "tests/runtime_ext/wine/FakeHost.h"

#include <cstdio>
#include <cstring>

#include "tests/runtime_ext/wine/Checks.h"

namespace harness {

namespace {

FakeHost fake;
// The library's foreground timer ("ORTF"); stopped before the library goes.
constexpr UINT_PTR kLibraryTimer = 0x4F525446;
const char kKeyPath[] = "SOFTWARE\\Ostrel\\Torvex";
const char kWindowClass[] = "OrielHarnessWindow";

HWND __stdcall gameWindow(void* displayState) {
  return static_cast<FakeHost*>(displayState)->window;
}

// Where createGameWindow puts the window.
constexpr RECT kWindowPlace{10, 10, 670, 530};

void __stdcall setFullscreen(void* displayState, int32_t on) {
  auto* state = static_cast<FakeHost*>(displayState);
  state->fullscreen = on ? 1 : 0;
  state->calls.push_back(format("fullscreen %d", on));
  if (state->movesOnModeSwitch && state->window != nullptr) {
    const RECT place = on ? RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)} : kWindowPlace;
    SetWindowPos(state->window, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// Records the index as it is at the call, so "apply 3" also shows that the index was set first.
void __stdcall applyWindowSize(void* displayState) {
  auto* state = static_cast<FakeHost*>(displayState);
  state->calls.push_back(format("apply %d", state->windowSizeIndex));
}

int32_t __stdcall screenWidth() {
  return fake.screenWidth;
}

int32_t __stdcall screenHeight() {
  return fake.screenHeight;
}

int32_t __stdcall readVariable(int32_t identifier) {
  const auto found = fake.variables.find(identifier);
  return found != fake.variables.end() ? found->second : 0;
}

// The destination is a std::string behind an opaque pointer. Null becomes the text "(null)", as
// assigning a null char pointer to a std::string is undefined.
void __stdcall assignString(void* destination, const char* text) {
  *static_cast<std::string*>(destination) = text != nullptr ? text : "(null)";
}

// The library's window procedure while a library is loaded.
decltype(&CustomGameWndProc) routedProc = nullptr;

// hostRuns: the action waiting for the host thread, and its end.
constexpr UINT kRunHostAction = WM_APP + 0x31;
std::function<void()> pendingAction;
HANDLE actionDone = CreateEventA(nullptr, FALSE, FALSE, nullptr);

// The host's own procedure: what CustomGameWndProc passes messages on to.
LRESULT CALLBACK hostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  fake.messages.push_back(message);
  if (message == WM_ACTIVATE || message == WM_WINDOWPOSCHANGED) {
    fake.zOrderTrace += message == WM_ACTIVATE ? (LOWORD(wParam) != WA_INACTIVE ? " A1" : " A0") : " P";
    fake.zOrderTrace += isTopMost(window) ? "t" : "";
  }
  if (message == kRunHostAction) {
    std::function<void()> action = std::move(pendingAction);
    pendingAction = nullptr;
    if (action) {
      action();
    }
    SetEvent(actionDone);
    return 0;
  }
  if (message == WM_SYSCOMMAND && wParam == 1077) {
    return kSettingsCommandResult;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// The window outlives the libraries, so its class procedure stays in the harness and looks up the
// current target for each message.
LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (routedProc != nullptr) {
    return routedProc(hostProc, window, message, wParam, lParam);
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace



FakeHost& host() {
  return fake;
}

OrielHostItems hostItems() {
  OrielHostItems items{};
  items.size = sizeof items;
  items.displayState = &fake;
  items.fullscreen = &fake.fullscreen;
  items.windowSizeIndex = &fake.windowSizeIndex;
  items.framesLastSecond = &fake.framesLastSecond;
  items.foreground = &fake.foreground;
  items.gameWindow = gameWindow;
  items.setFullscreen = setFullscreen;
  items.applyWindowSize = applyWindowSize;
  items.screenWidth = screenWidth;
  items.screenHeight = screenHeight;
  items.readVariable = readVariable;
  items.assignString = assignString;
  return items;
}

uint8_t fillByte(uint32_t offset) {
  // Offset 0 gives 7 and offset 256 gives 6. The shifted part makes one 256-byte block differ from
  // the next, so misplaced bytes show.
  return static_cast<uint8_t>((offset * 13 + 7) ^ (offset >> 8));
}

uint8_t* region() {
  return reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(kRegionAddress));
}

bool reserveRegion() {
  // A reservation starts on the 64 KB allocation granularity, so the region
  // at 0x401000 is reserved from 0x400000, where a host image would start.
  uint8_t* const base = reinterpret_cast<uint8_t*>(kRegionAddress & ~0xFFFFu);
  const SIZE_T size = static_cast<SIZE_T>(region() - base) + kRegionSize;
  void* memory = VirtualAlloc(base, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  // When the range is already taken the call returns null, and region() must then not be touched.
  if (memory != base) {
    return false;
  }
  refillRegion();
  return true;
}

void refillRegion() {
  DWORD previous = 0;
  VirtualProtect(region(), kRegionSize, PAGE_READWRITE, &previous);
  for (uint32_t i = 0; i < kRegionSize; ++i) {
    region()[i] = fillByte(i);
  }
  // Ends as executable and not writable, the state checkInitialization() expects to find before
  // MarloInitialize(1).
  VirtualProtect(region(), kRegionSize, PAGE_EXECUTE_READ, &previous);
}

HWND createGameWindow() {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = windowProc;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = kWindowClass;
  windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  RegisterClassA(&windowClass);
  fake.window = CreateWindowExA(0, kWindowClass, "Harness", WS_OVERLAPPEDWINDOW | WS_VISIBLE, kWindowPlace.left,
                                kWindowPlace.top, kWindowPlace.right - kWindowPlace.left,
                                kWindowPlace.bottom - kWindowPlace.top, nullptr, nullptr, GetModuleHandleA(nullptr),
                                nullptr);
  pumpMessages();
  return fake.window;
}

void pumpMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

void pumpFor(DWORD milliseconds) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < milliseconds) {
    pumpMessages();
    Sleep(10);
  }
}

bool pumpUntil(const std::function<bool()>& condition, DWORD milliseconds) {
  const DWORD start = GetTickCount();
  while (!condition()) {
    if (GetTickCount() - start > milliseconds) {
      return false;
    }
    pumpMessages();
    Sleep(10);
  }
  return true;
}

std::string joinCalls() {
  std::string text;
  for (const std::string& call : fake.calls) {
    text += (text.empty() ? "" : ", ") + call;
  }
  return text;
}

std::string windowTitle() {
  char title[512] = {};
  GetWindowTextA(fake.window, title, sizeof title);
  return title;
}

bool isTopMost(HWND window) {
  return (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

bool hostRuns(std::function<void()> action, DWORD timeout) {
  ResetEvent(actionDone);
  pendingAction = std::move(action);
  // Posted, not sent: the host thread takes it from its queue in whatever
  // message loop it runs, as the dialogs' own loops do.
  if (!PostMessageA(fake.window, kRunHostAction, 0, 0)) {
    pendingAction = nullptr;
    return false;
  }
  return WaitForSingleObject(actionDone, timeout) == WAIT_OBJECT_0;
}

std::string hostFolder() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path);
  // Keeps the backslash, so callers append a file name directly. Without one, npos + 1 wraps to 0
  // and the folder is empty.
  folder.resize(folder.find_last_of('\\') + 1);
  return folder;
}

void writeSettingsFile(const std::string& title) {
  const std::string path = hostFolder() + "TORV_RT.ini";
  if (FILE* file = std::fopen(path.c_str(), "w")) {
    std::fprintf(file, "[TORV_RT]\nGameTitle=%s\n", title.c_str());
    std::fclose(file);
  }
}

void removeSettingsFile() {
  DeleteFileA((hostFolder() + "TORV_RT.ini").c_str());
}

void storeVideoSettings(const std::vector<uint8_t>& bytes, DWORD type) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kKeyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) ==
      ERROR_SUCCESS) {
    RegSetValueExA(key, "VideoSettings", 0, type, bytes.data(), static_cast<DWORD>(bytes.size()));
    RegCloseKey(key);
  }
}

void removeVideoSettings() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kKeyPath, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
    RegDeleteValueA(key, "VideoSettings");
    RegCloseKey(key);
  }
}

std::vector<uint8_t> storedVideoSettings() {
  std::vector<uint8_t> bytes;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kKeyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return bytes;
  }
  DWORD size = 0;
  // The first query asks for the size alone, so a value of any length can be read whole. A missing
  // key or value gives an empty vector.
  if (RegQueryValueExA(key, "VideoSettings", nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS) {
    bytes.resize(size);
    RegQueryValueExA(key, "VideoSettings", nullptr, nullptr, bytes.data(), &size);
  }
  RegCloseKey(key);
  return bytes;
}

DWORD storedVideoSettingsType() {
  DWORD type = REG_NONE;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kKeyPath, 0, KEY_READ, &key) == ERROR_SUCCESS) {
    if (RegQueryValueExA(key, "VideoSettings", nullptr, &type, nullptr, nullptr) != ERROR_SUCCESS) {
      type = REG_NONE;
    }
    RegCloseKey(key);
  }
  return type;
}

// A failed load leaves these pointers null, so the module handle needs no test of its own.
bool Library::complete() const {
  return registerHostItems && marloInitialize && dataInitialized && startupFullscreenDecision && customStretchBlt &&
         getFullscreenRect && setMoviePosition && atbHandlerMain && handleNameRepl && customGameWndProc && f5Handler;
}

template <typename T>
static void resolve(HMODULE module, const char* name, T& out) {
  out = reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

Library loadLibrary(bool registerItems, bool keepSystemMenu) {
  Library library;
  library.module = LoadLibraryA((hostFolder() + "oriel_rt.dll").c_str());
  if (library.module == nullptr) {
    return library;
  }
  resolve(library.module, "RegisterHostItems", library.registerHostItems);
  resolve(library.module, "MarloInitialize", library.marloInitialize);
  resolve(library.module, "DataInitialized", library.dataInitialized);
  resolve(library.module, "StartupFullscreenDecision", library.startupFullscreenDecision);
  resolve(library.module, "CustomStretchBlt", library.customStretchBlt);
  resolve(library.module, "GetFullscreenRect", library.getFullscreenRect);
  resolve(library.module, "SetMoviePosition", library.setMoviePosition);
  resolve(library.module, "ATBHandlerMain", library.atbHandlerMain);
  resolve(library.module, "HandleNameRepl", library.handleNameRepl);
  resolve(library.module, "CustomGameWndProc", library.customGameWndProc);
  resolve(library.module, "F5Handler", library.f5Handler);
  if (library.registerHostItems != nullptr && registerItems) {
    const OrielHostItems items = hostItems();
    library.registerHostItems(&items);
  }
  if (fake.window != nullptr && !keepSystemMenu) {
    GetSystemMenu(fake.window, TRUE);
  }
  routedProc = library.customGameWndProc;
  return library;
}

void unloadLibrary(Library& library) {
  // Cleared first, so that a message arriving during the unload goes to DefWindowProcA and not
  // into freed code.
  routedProc = nullptr;
  if (fake.window != nullptr) {
    KillTimer(fake.window, kLibraryTimer);
  }
  if (library.module != nullptr) {
    FreeLibrary(library.module);
  }
  library = Library{};
}

// Returns the new library and leaves the argument empty, so callers must assign the result. The
// settings are stored before the load, so that MarloInitialize(1) runs with them in place. Only
// the call list is reset; other host fields, such as fullscreen and framesLastSecond, keep their
// values.
Library reloadWithSettings(Library& library, const std::vector<uint8_t>& settings) {
  unloadLibrary(library);
  if (settings.empty()) {
    removeVideoSettings();
  } else {
    storeVideoSettings(settings);
  }
  fake.calls.clear();
  Library fresh = loadLibrary();
  if (fresh.complete()) {
    fresh.marloInitialize(1);
  }
  return fresh;
}

std::vector<uint8_t> settingsBytes(uint8_t fullscreen, int32_t scale, uint8_t windowSmooth, uint8_t useDirectDraw,
                                   uint8_t allowUneven, uint8_t ignoreAspect, uint8_t fullscreenSmooth,
                                   uint8_t showFps) {
  // For example, (1, 3, 1, 0, 0, 0, 1, 1) gives 01 01 00 00 03 00 00 00 01 00 00 00 01 01 00 00.
  // The scale is a little-endian number at offset 4, and bytes 2, 3, 14 and 15 stay zero.
  std::vector<uint8_t> bytes(16, 0);
  bytes[0] = 1;
  bytes[1] = fullscreen;
  std::memcpy(&bytes[4], &scale, 4);
  bytes[8] = windowSmooth;
  bytes[9] = useDirectDraw;
  bytes[10] = allowUneven;
  bytes[11] = ignoreAspect;
  bytes[12] = fullscreenSmooth;
  bytes[13] = showFps;
  return bytes;
}

int presentThroughLibrary(const Library& library, int fromWidth, int fromHeight, int toWidth, int toHeight) {
  HDC screen = GetDC(nullptr);
  HDC source = CreateCompatibleDC(screen);
  HDC target = CreateCompatibleDC(screen);
  HBITMAP sourceBitmap = CreateCompatibleBitmap(screen, fromWidth, fromHeight);
  HBITMAP targetBitmap = CreateCompatibleBitmap(screen, toWidth, toHeight);
  HGDIOBJ oldSource = SelectObject(source, sourceBitmap);
  HGDIOBJ oldTarget = SelectObject(target, targetBitmap);
  library.customStretchBlt(target, 0, 0, toWidth, toHeight, source, 0, 0, fromWidth, fromHeight, SRCCOPY);
  const int mode = GetStretchBltMode(target);
  SelectObject(source, oldSource);
  SelectObject(target, oldTarget);
  DeleteObject(sourceBitmap);
  DeleteObject(targetBitmap);
  DeleteDC(source);
  DeleteDC(target);
  ReleaseDC(nullptr, screen);
  return mode;
}

}  // namespace harness
