#pragma once
// Mesa's GL driver keeps allocations it never frees, made through frames
// the leak checker cannot walk to tell them apart from ours. A test that
// draws with OpenGL holds one of these while it does; our own code runs the
// same sessions leak-checked with the software renderer.
#if defined(__SANITIZE_ADDRESS__)
#define TG_LEAK_CHECKED_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TG_LEAK_CHECKED_BUILD 1
#endif
#endif
#ifdef TG_LEAK_CHECKED_BUILD
#include <sanitizer/lsan_interface.h>
#endif

namespace tgtest {

#ifdef TG_LEAK_CHECKED_BUILD
using GlDriverLeaksIgnored = __lsan::ScopedDisabler;
#else
// Nothing to ignore without the leak checker (a destructor of its own
// keeps a variable of it from counting as unused).
struct GlDriverLeaksIgnored {
    ~GlDriverLeaksIgnored() {}
};
#endif

}  // namespace tgtest
