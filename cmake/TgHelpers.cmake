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

# tg_add_test(name SOURCES ... DEPS ... [LABELS ...] [ENV ...]): one GoogleTest
# executable registered with CTest. Tests run with SDL's offscreen video and
# dummy audio drivers unless ENV says otherwise.
function(tg_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS;ENV" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} tg_test_support GTest::gtest GTest::gmock)
  tg_set_warnings(${name})
  set(env "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;TG_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data")
  if(ARG_ENV)
    set(env ${ARG_ENV})
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
    PROPERTIES ENVIRONMENT "${env}" LABELS "${ARG_LABELS}"
    DISCOVERY_TIMEOUT 60)
endfunction()
