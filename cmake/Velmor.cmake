# Shared settings of every target: language level, warnings, string casts, sanitizers.
add_library(velmor_common INTERFACE)
target_compile_features(velmor_common INTERFACE cxx_std_20)
target_compile_options(velmor_common INTERFACE -Wall -Wextra -Wpedantic -Wcast-qual
  $<$<COMPILE_LANGUAGE:CXX>:-Wold-style-cast -Wnon-virtual-dtor -Woverloaded-virtual>)
# CI turns warnings into errors (scripts/test.sh). Off by default: another
# compiler or Qt version may warn where this one does not. Only targets that
# link velmor_common get it, so code built outside the project's own
# libraries keeps its warnings as warnings.
option(VELMOR_WERROR "Treat compiler warnings in Velmor's own sources as errors" OFF)
if(VELMOR_WERROR)
  target_compile_options(velmor_common INTERFACE -Werror)
endif()
target_compile_definitions(velmor_common INTERFACE
  QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_CAST_FROM_BYTEARRAY
  QT_NO_URL_CAST_FROM_STRING QT_USE_QSTRINGBUILDER
  VELMOR_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}
  VELMOR_VERSION_MINOR=${PROJECT_VERSION_MINOR}
  VELMOR_VERSION_PATCH=${PROJECT_VERSION_PATCH})
target_include_directories(velmor_common INTERFACE ${CMAKE_SOURCE_DIR})

if(VELMOR_SANITIZE)
  # vptr checks trip over Qt's own casts; everything else stays on and fatal.
  set(_san -fsanitize=address,undefined -fno-sanitize=vptr -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_compile_options(${_san})
  add_link_options(${_san})
endif()

# The program and the benchmarks allocate through jemalloc: a search hands
# millions of small strings and records from thread to thread, and glibc's
# allocator takes the owning arena's lock for every free made on another
# thread. The sanitizers bring an allocator of their own.
if(VELMOR_JEMALLOC AND NOT VELMOR_SANITIZE)
  pkg_check_modules(JEMALLOC REQUIRED IMPORTED_TARGET jemalloc)
endif()
function(velmor_link_allocator target)
  if(TARGET PkgConfig::JEMALLOC)
    # Kept even where nothing names it: it replaces malloc for the process.
    target_link_libraries(${target} PRIVATE -Wl,--push-state,--no-as-needed PkgConfig::JEMALLOC -Wl,--pop-state)
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/jemalloc_conf.cpp
      ${PROJECT_SOURCE_DIR}/cmake/jemalloc_sizeddelete.cpp)
  endif()
endfunction()

# velmor_add_library(NAME [SHARED] [COMPONENT] SOURCES ... LIBS ...)
# COMPONENT: a shared library that ships in the dep folder beside the program.
function(velmor_add_library name)
  cmake_parse_arguments(A "SHARED;COMPONENT" "" "SOURCES;LIBS;PUBLIC_LIBS" ${ARGN})
  if(A_COMPONENT OR A_SHARED)
    add_library(${name} SHARED ${A_SOURCES})
  else()
    add_library(${name} STATIC ${A_SOURCES})
  endif()
  target_link_libraries(${name} PUBLIC velmor_common ${A_PUBLIC_LIBS} PRIVATE ${A_LIBS})
  if(A_COMPONENT)
    set_target_properties(${name} PROPERTIES
      LIBRARY_OUTPUT_DIRECTORY ${VELMOR_DEP_DIR}
      CXX_VISIBILITY_PRESET default)
  endif()
endfunction()

# velmor_log_category(TARGET CATEGORY NAME [LEVEL QtMsgType])
# The folder's logging category, declared in its logcategory.h, defined in a
# source made for TARGET: CATEGORY is what qCWarning takes, NAME what
# QT_LOGGING_RULES names; messages below LEVEL stay off until a rule turns them on.
function(velmor_log_category target category name)
  cmake_parse_arguments(A "" "LEVEL" "" ${ARGN})
  file(RELATIVE_PATH _folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(_args "${category}, \"${name}\"")
  if(A_LEVEL)
    string(APPEND _args ", ${A_LEVEL}")
  endif()
  set(_file ${CMAKE_CURRENT_BINARY_DIR}/logcategory_${category}.cpp)
  file(CONFIGURE OUTPUT ${_file} CONTENT
    "#include \"${_folder}/logcategory.h\"\n\nnamespace velmor {\n\nQ_LOGGING_CATEGORY(${_args})\n\n} // namespace velmor\n")
  target_sources(${target} PRIVATE ${_file})
endfunction()

# velmor_add_test(NAME [GUI] [XVFB] SOURCES ... LIBS ... [LABELS ...])
# A GoogleTest executable with a QCoreApplication (GUI: QApplication on the
# offscreen platform; XVFB: a GUI test on a virtual X display, for Qt
# WebEngine and libvlc); each test case becomes one CTest test. Its CTest
# label says what it needs: fast (no display), grab (offscreen windows),
# xvfb (a virtual display), plus any LABELS given (fuzz, e2e). The whole
# program also runs as one test labelled whole besides its label.
function(velmor_add_test name)
  if(NOT VELMOR_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "GUI;XVFB" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  set(_platform offscreen)
  if(A_XVFB)
    set(A_GUI ON)
    set(_platform xcb)
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "xvfb-run;-a;-s;-screen 0 1280x1024x24")
  endif()
  if(A_XVFB)
    set(_main velmor_test_main_xvfb)
    set(_labels xvfb)
  elseif(A_GUI)
    set(_main velmor_test_main_gui)
    set(_labels grab)
  else()
    set(_main velmor_test_main_core)
    set(_labels fast)
  endif()
  list(APPEND _labels ${A_LABELS})
  target_link_libraries(${name} PRIVATE velmor_common ${A_LIBS} ${_main} GTest::gtest GTest::gmock)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    BUILD_RPATH "${VELMOR_DEP_DIR}")
  # The test mains set the environment and the sanitizer options themselves:
  # a list here would be split by gtest_discover_tests.
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300 ENVIRONMENT QT_QPA_PLATFORM=${_platform} LABELS "${_labels}")
  # The program once more as a whole, its cases in a shuffled order (the seed
  # is printed), so that a case leaning on what another left behind, or on
  # running alone, fails too. Started first: it takes longest.
  add_test(NAME ${name}_whole COMMAND ${name} --gtest_shuffle)
  set_tests_properties(${name}_whole PROPERTIES
    TIMEOUT 1200 COST 10000 ENVIRONMENT QT_QPA_PLATFORM=${_platform} LABELS "whole;${_labels}")
endfunction()

# velmor_add_bench(NAME SOURCES ... LIBS ...): built by default, run by hand.
function(velmor_add_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE velmor_common ${A_LIBS})
  velmor_link_allocator(${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench
    BUILD_RPATH "${VELMOR_DEP_DIR}")
endfunction()
