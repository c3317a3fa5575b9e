#pragma once

namespace oriel {

// While a modal dialog of the library runs, the host's own code runs as well
// (its window procedure, its timers, messages from its other threads), and it
// may free the library then. So while a dialog is open the library holds a
// reference on itself, and gives it back when the outermost call into the
// library on that thread returns: a FreeLibrary the host made meanwhile takes
// effect then, when no code of the library is on the stack any more. The
// reference is given back by a few instructions outside the library that the
// outermost call returns through.

// Made first thing in every export that can run the host's code while it is
// on the stack. `frame` and `returnAddress` are that export's own
// __builtin_frame_address(0) and __builtin_return_address(0).
class LibraryCall {
public:
  LibraryCall(void* frame, void* returnAddress);
  ~LibraryCall();
  LibraryCall(const LibraryCall&) = delete;
  LibraryCall& operator=(const LibraryCall&) = delete;

private:
  void** returnSlot_ = nullptr;
  void* returnAddress_ = nullptr;
  bool outermost_ = false;
};

// Takes the reference, once, until the outermost call on this thread
// returns; does nothing outside a LibraryCall.
void holdLibraryUntilOutermostReturn();

// DLL_PROCESS_ATTACH and DLL_PROCESS_DETACH (not at process exit).
void attachLibraryHold();
void detachLibraryHold();

}  // namespace oriel
