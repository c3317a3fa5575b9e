# Native dependencies of the engine, the tests and the benchmarks.
find_package(PkgConfig REQUIRED)
if(WIN32)
  # The cross build takes the SDL2 stack only from the given prefix, never
  # from the build machine's own packages.
  if(NOT EXISTS "${TG_MINGW_SDL_PREFIX}/lib/pkgconfig/sdl2.pc")
    message(FATAL_ERROR "TG_MINGW_SDL_PREFIX (${TG_MINGW_SDL_PREFIX}) holds no cross-compiled SDL2")
  endif()
  set(ENV{PKG_CONFIG_LIBDIR} "${TG_MINGW_SDL_PREFIX}/lib/pkgconfig")
  set(ENV{PKG_CONFIG_PATH} "")
  list(PREPEND CMAKE_FIND_ROOT_PATH "${TG_MINGW_SDL_PREFIX}")
endif()
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_IMAGE REQUIRED IMPORTED_TARGET SDL2_image)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)

if(TG_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(TG_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
