# quon_add_test(<name> SOURCES ... [LIBS ...] [BENCHMARK])
# A GoogleTest (or, with BENCHMARK, Google Benchmark) program built as winelib code and run under
# wine by ctest, in the build's own Wine prefix, headless.
find_program(QUON_WINE64 wine64 PATHS /usr/lib/wine /usr/bin NO_DEFAULT_PATH REQUIRED)
# Tests run their programs with ${QUON_WINE}: wine in the prefix of a test worker of the program's own
# when scripts/test.sh runs tests side by side (see scripts/test-workers.sh), else in the build's prefix.
set(QUON_WINE ${CMAKE_SOURCE_DIR}/scripts/test-wine.sh)
find_library(GTEST_LIB gtest PATHS /usr/lib/x86_64-linux-gnu REQUIRED)
find_library(GMOCK_LIB gmock PATHS /usr/lib/x86_64-linux-gnu)
find_library(GTEST_MAIN_LIB gtest_main PATHS /usr/lib/x86_64-linux-gnu REQUIRED)
find_library(BENCHMARK_LIB benchmark PATHS /usr/lib/x86_64-linux-gnu)

set(QUON_TEST_OUTPUT_DIR ${CMAKE_BINARY_DIR}/testbin)
set(QUON_TEST_ENV
    "WINEPREFIX=${QUON_WINEPREFIX}"
    "WINEDEBUG=-all"
    "WINEDLLOVERRIDES=mscoree,mshtml="
    "LANG=zh_CN.UTF-8"
    "LC_ALL=zh_CN.UTF-8"
    "WINEDLLPATH=${QUON_BIN_DIR}")

function(quon_add_test name)
    cmake_parse_arguments(ARG "BENCHMARK" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QUON_TEST_OUTPUT_DIR})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support ${CMAKE_SOURCE_DIR})
    target_compile_definitions(${name} PRIVATE
        QUON_TEST_BIN_DIR="${QUON_BIN_DIR}"
        QUON_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    if(ARG_BENCHMARK)
        target_link_libraries(${name} PRIVATE quon_testsupport ${ARG_LIBS} ${BENCHMARK_LIB} pthread)
    else()
        # Our own main (tests/support/GTestMain.cpp) in place of gtest_main: it keeps the exit code.
        target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/GTestMain.cpp)
        target_link_libraries(${name} PRIVATE quon_testsupport ${ARG_LIBS} ${GMOCK_LIB} ${GTEST_LIB} pthread)
        add_test(NAME ${name}
                 COMMAND ${QUON_WINE} ${QUON_TEST_OUTPUT_DIR}/${name}.exe.so
                 WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
        set_tests_properties(${name} PROPERTIES ENVIRONMENT "${QUON_TEST_ENV}" TIMEOUT 900)
    endif()
endfunction()
