/*
 * Thin adapters between the host and the library's calculations: each converts or checks the
 * host's arguments, has the result computed elsewhere and returns it or hands it to a host
 * routine. They keep no state of their own.
 */
#include <windows.h>

#include <string>

#include "runtime_ext/HookMath.h"
#include "runtime_ext/win32/Exports.h"
#include "runtime_ext/win32/Runtime.h"

namespace {

// Right and bottom remain edges here; only the finished placement is expressed as width and
// height.
oriel::FrameRect toFrameRect(const RECT& rect) {
  return {static_cast<int32_t>(rect.left), static_cast<int32_t>(rect.top), static_cast<int32_t>(rect.right),
          static_cast<int32_t>(rect.bottom)};
}

}  // namespace

extern "C" void __stdcall HandleNameRepl(int32_t count, int32_t identifier, const char* text, void* hostString) {
  // Identifier 0 skips the variable lookup and the replacement, and the text is stored as it is.
  if (identifier == 0) {
    // A null text is stored as an empty one: the host routine gets no null.
    oriel::hostAssignString(hostString, text != nullptr ? text : "");
    return;
  }
  const std::string result = oriel::replaceNamePlaceholder(text, count, oriel::hostReadVariable(identifier));
  oriel::hostAssignString(hostString, result.c_str());
}

extern "C" int32_t __stdcall ATBHandlerMain(int32_t value, int32_t amount) {
  return oriel::scaleAtbAmount(value, amount);
}

extern "C" int32_t __stdcall SetMoviePosition(const RECT* frame, const RECT* movie, OrielSetPositionFn setPosition,
                                              void* target) {
  // A null target is let through, since only the callback makes use of it.
  if (frame == nullptr || movie == nullptr || setPosition == nullptr) {
    return 0;
  }
  const oriel::MoviePlacement place = oriel::placeMovie(toFrameRect(*frame), toFrameRect(*movie));
  return setPosition(target, place.left, place.top, place.width, place.height);
}
