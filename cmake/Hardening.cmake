# Debian's hardening flags for the Linux programs, as dpkg-buildflags gives them with every
# hardening feature on: fortified libc calls, the stack protector and stack clash protection,
# control-flow protection, read-only relocations bound at start (-z relro -z now), and position
# independent executables. The optimisation, debug and file-prefix flags it also gives are left to
# the build type, so that builds in different folders share their compilations. Not for Windows,
# nor for the sanitizer and fuzzing builds, whose instrumentation these flags would only disturb.
if(WIN32 OR CMAKE_CROSSCOMPILING OR QDS_SANITIZE OR QDS_FUZZ)
    return()
endif()
find_program(QDS_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT QDS_DPKG_BUILDFLAGS)
    message(STATUS "dpkg-buildflags not found: the programs are built without Debian's hardening flags")
    return()
endif()

function(qds_buildflags kind out)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${QDS_DPKG_BUILDFLAGS} --get ${kind}
                    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^-(g|O[0-9s]?|ffile-prefix-map=.*|fdebug-prefix-map=.*)$")
    set(${out} ${flags} PARENT_SCOPE)
endfunction()

qds_buildflags(CPPFLAGS cppflags)
qds_buildflags(CXXFLAGS cxxflags)
qds_buildflags(LDFLAGS ldflags)
# _FORTIFY_SOURCE needs the optimiser; a Debug build would only warn about it.
if(CMAKE_BUILD_TYPE STREQUAL "Debug")
    list(FILTER cppflags EXCLUDE REGEX "^-D_FORTIFY_SOURCE")
endif()
# Newer dpkg gives these too; Debian 12's does not yet, and the compiler has them.
foreach(flag IN ITEMS -fstack-clash-protection -fcf-protection)
    if(NOT flag IN_LIST cxxflags)
        list(APPEND cxxflags ${flag})
    endif()
endforeach()
add_compile_options(${cppflags} ${cxxflags})
add_link_options(${ldflags})
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
include(CheckPIESupported)
check_pie_supported()
message(STATUS "Hardening flags: ${cppflags} ${cxxflags} ${ldflags}")
