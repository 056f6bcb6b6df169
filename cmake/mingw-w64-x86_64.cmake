# Cross-compiling for Windows x86-64 with Debian's MinGW-w64 (the posix thread model, which
# std::thread and Qt need). Used by `make windows`; pass the Windows Qt with CMAKE_PREFIX_PATH
# and the host tools with QT_HOST_PATH=/usr.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QDS_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QDS_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QDS_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${QDS_MINGW_PREFIX}-windres)

# Headers, libraries and packages come only from the target roots: the MinGW sysroot and the
# Windows Qt (find_package finds Qt only when its folder is one of these roots).
set(CMAKE_FIND_ROOT_PATH /usr/${QDS_MINGW_PREFIX} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs run under Wine, through a wrapper that gives them a private prefix and the DLLs.
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh")
