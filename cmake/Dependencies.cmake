# Native dependencies of the engine, the tests and the benchmarks.
find_package(PkgConfig REQUIRED)
if(WIN32)
  # The cross build takes the SDL2 stack only from the given prefix, never
  # from the build machine's own packages, under the target names the native
  # build gets from pkg-config. WinMain comes from SDL2main and calls our
  # main as SDL_main.
  function(tg_cross_sdl_target name header)
    find_path(${name}_HEADER_DIR ${header} PATHS "${TG_MINGW_SDL_PREFIX}/include/SDL2" NO_DEFAULT_PATH)
    set(libraries)
    foreach(library IN LISTS ARGN)
      find_library(${name}_${library}_LIBRARY NAMES ${library} PATHS "${TG_MINGW_SDL_PREFIX}/lib" NO_DEFAULT_PATH)
      if(NOT ${name}_${library}_LIBRARY)
        message(FATAL_ERROR "${library} is missing from ${TG_MINGW_SDL_PREFIX}/lib")
      endif()
      list(APPEND libraries "${${name}_${library}_LIBRARY}")
    endforeach()
    if(NOT ${name}_HEADER_DIR)
      message(FATAL_ERROR "${header} is missing from ${TG_MINGW_SDL_PREFIX}/include/SDL2")
    endif()
    add_library(PkgConfig::${name} INTERFACE IMPORTED)
    set_target_properties(PkgConfig::${name} PROPERTIES
      INTERFACE_INCLUDE_DIRECTORIES "${${name}_HEADER_DIR}"
      INTERFACE_LINK_LIBRARIES "${libraries}")
  endfunction()
  list(PREPEND CMAKE_FIND_ROOT_PATH "${TG_MINGW_SDL_PREFIX}")
  tg_cross_sdl_target(SDL2 SDL.h SDL2main SDL2)
  # The toolchain's start-up library goes first, so that it finds WinMain.
  set_property(TARGET PkgConfig::SDL2 PROPERTY INTERFACE_LINK_LIBRARIES mingw32 ${SDL2_SDL2main_LIBRARY} ${SDL2_SDL2_LIBRARY})
  tg_cross_sdl_target(SDL2_IMAGE SDL_image.h SDL2_image)
  tg_cross_sdl_target(SDL2_MIXER SDL_mixer.h SDL2_mixer)
  tg_cross_sdl_target(SDL2_TTF SDL_ttf.h SDL2_ttf)
  target_link_libraries(PkgConfig::SDL2_IMAGE INTERFACE PkgConfig::SDL2)
  target_link_libraries(PkgConfig::SDL2_MIXER INTERFACE PkgConfig::SDL2)
  target_link_libraries(PkgConfig::SDL2_TTF INTERFACE PkgConfig::SDL2)
  # The image header reader: the build machine's stb headers (Debian's
  # libstb-dev), whose implementation the media library compiles itself.
  find_path(STB_IMAGE_HEADER_DIR stb_image.h PATHS /usr/include/stb NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT STB_IMAGE_HEADER_DIR)
    message(FATAL_ERROR "stb_image.h is missing (Debian package libstb-dev)")
  endif()
  add_library(PkgConfig::STB INTERFACE IMPORTED)
  set_target_properties(PkgConfig::STB PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${STB_IMAGE_HEADER_DIR}"
    INTERFACE_COMPILE_DEFINITIONS TG_COMPILE_STB_IMAGE)
else()
  pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
  pkg_check_modules(SDL2_IMAGE REQUIRED IMPORTED_TARGET SDL2_image)
  pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
  pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
  pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
endif()

if(TG_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(TG_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
