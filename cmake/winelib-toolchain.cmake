# Builds everything as 64-bit winelib code: Win32 API from Wine, C library from glibc.
set(CMAKE_SYSTEM_NAME Linux)
find_program(WINEGCC winegcc PATHS /usr/lib/wine /usr/bin NO_DEFAULT_PATH REQUIRED)
find_program(WINEGXX wineg++ PATHS /usr/lib/wine /usr/bin NO_DEFAULT_PATH REQUIRED)
set(CMAKE_C_COMPILER ${WINEGCC})
set(CMAKE_CXX_COMPILER ${WINEGXX})
set(CMAKE_EXECUTABLE_SUFFIX .exe)
set(CMAKE_EXECUTABLE_SUFFIX_C .exe)
set(CMAKE_EXECUTABLE_SUFFIX_CXX .exe)
