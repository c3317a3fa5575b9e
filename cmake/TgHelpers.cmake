# Shared build helpers.

# Adds every listed folder (relative to the current source dir) that holds a
# CMakeLists.txt.
function(tg_add_existing_subdirectories)
  foreach(dir IN LISTS ARGN)
    if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt")
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# Warnings every target of ours is built with; the build must stay clean.
function(tg_set_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# tg_add_library(name SOURCES ... DEPS ...): one static library per subsystem
# folder. Headers are included as "engine/core/Log.h" etc. from the repo root.
function(tg_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  tg_set_warnings(${name})
endfunction()

# tg_add_test(name SOURCES ... DEPS ... [LABELS ...] [ENV ...] [LOCK name]
# [TIMEOUT seconds]): one GoogleTest executable registered with CTest. Tests
# run with SDL's offscreen video and dummy audio drivers unless ENV says
# otherwise. Tests that share a LOCK never run at the same time; TIMEOUT
# gives each of its tests a time limit of its own.
function(tg_add_test name)
  cmake_parse_arguments(ARG "" "LOCK;TIMEOUT" "SOURCES;DEPS;LABELS;ENV" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} tg_test_support GTest::gtest GTest::gmock)
  tg_set_warnings(${name})
  set(env "SDL_VIDEODRIVER=offscreen;SDL_RENDER_DRIVER=software;SDL_FRAMEBUFFER_ACCELERATION=0;SDL_AUDIODRIVER=dummy;TG_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data")
  if(ARG_ENV)
    set(env ${ARG_ENV})
  endif()
  # The environment reaches the tests through `env` in front of the program:
  # as the ENVIRONMENT property, a list loses all but its first entry on its
  # way through test discovery.
  set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR env ${env})
  set(extra)
  if(ARG_LOCK)
    list(APPEND extra RESOURCE_LOCK ${ARG_LOCK})
  endif()
  if(ARG_TIMEOUT)
    list(APPEND extra TIMEOUT ${ARG_TIMEOUT})
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
    PROPERTIES LABELS "${ARG_LABELS}" ${extra}
    DISCOVERY_TIMEOUT 60)
endfunction()

# Keeps the listed dependencies that are plain library names or targets that
# exist; tg_* targets of folders without sources yet are left out.
function(tg_existing_deps out)
  set(result)
  foreach(dep IN LISTS ARGN)
    if(dep MATCHES "^tg_" AND NOT TARGET ${dep})
      continue()
    endif()
    list(APPEND result ${dep})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# tg_add_folder_library(name DEPS ...): the library of one subsystem folder,
# made of every .cpp directly in it. A folder without sources yet adds nothing.
function(tg_add_folder_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT sources)
    return()
  endif()
  tg_existing_deps(deps ${ARG_DEPS})
  tg_add_library(${name} SOURCES ${sources} DEPS ${deps})
endfunction()

# tg_add_folder_test(name DEPS ...): one test program made of every .cpp
# directly in the current tests folder.
function(tg_add_folder_test name)
  cmake_parse_arguments(ARG "" "" "DEPS;ENV;LABELS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT sources)
    return()
  endif()
  tg_existing_deps(deps ${ARG_DEPS})
  set(extra)
  if(ARG_ENV)
    list(APPEND extra ENV ${ARG_ENV})
  endif()
  if(ARG_LABELS)
    list(APPEND extra LABELS ${ARG_LABELS})
  endif()
  tg_add_test(${name} SOURCES ${sources} DEPS ${deps} ${extra})
endfunction()
