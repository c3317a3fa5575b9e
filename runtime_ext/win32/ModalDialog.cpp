#include "runtime_ext/win32/ModalDialog.h"

namespace oriel {

namespace {

// The front window is this process's own, or there is none.
bool frontIsOurs() {
  HWND front = GetForegroundWindow();
  if (front == nullptr) {
    return true;
  }
  DWORD process = 0;
  GetWindowThreadProcessId(front, &process);
  return process == GetCurrentProcessId();
}

}  // namespace

INT_PTR runModalDialog(HMODULE module, int resource, HWND owner, DLGPROC procedure, LPARAM parameter) {
  const bool ownerEnabled = owner != nullptr && IsWindowEnabled(owner);
  const bool ownerInFront = owner != nullptr && GetForegroundWindow() == owner;
  const INT_PTR result = DialogBoxParamW(module, MAKEINTRESOURCEW(resource), owner, procedure, parameter);
  if (owner == nullptr || !IsWindow(owner)) {
    return result;
  }
  if (ownerEnabled && !IsWindowEnabled(owner)) {
    EnableWindow(owner, TRUE);
  }
  if (ownerInFront && GetForegroundWindow() != owner && frontIsOurs()) {
    SetForegroundWindow(owner);
  }
  return result;
}

}  // namespace oriel
