# Builds the Debian package as a packager does: a configure of its own with Debian's hardening flags
# from dpkg-buildflags (stack protector, fortified functions, format checks, read-only relocations
# bound at start), CMAKE_BUILD_TYPE None so only those flags apply, no tests, no benchmarks, and
# warnings left as warnings. The program goes where Debian's games go, /usr/games; it finds its music
# through ../share/pluffel from there as from any bin/. Then cpack. Run with
#   cmake -DSOURCE_DIR= -DBUILD_DIR= -DOUTPUT_DIR= [-DJOBS=] -P build_package.cmake
# The package lands in OUTPUT_DIR, the only .deb there.
foreach(variable SOURCE_DIR BUILD_DIR OUTPUT_DIR)
    if(NOT ${variable})
        message(FATAL_ERROR "build_package.cmake needs -D${variable}=")
    endif()
endforeach()
if(NOT JOBS)
    cmake_host_system_information(RESULT JOBS QUERY NUMBER_OF_LOGICAL_CORES)
    if(JOBS GREATER 4)
        set(JOBS 4)
    endif()
endif()

# Two builds of one commit give the same bytes: every time stamp is the commit's (or the changelog's,
# outside a git checkout), and no build folder stays in the program.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    execute_process(COMMAND git log -1 --format=%ct
                    WORKING_DIRECTORY ${SOURCE_DIR}
                    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE result ERROR_QUIET)
    if(NOT result EQUAL 0 OR NOT epoch)
        execute_process(COMMAND dpkg-parsechangelog --file ${SOURCE_DIR}/packaging/changelog --show-field Timestamp
                        OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                        COMMAND_ERROR_IS_FATAL ANY)
    endif()
    set(ENV{SOURCE_DATE_EPOCH} ${epoch})
endif()

set(ENV{DEB_BUILD_MAINT_OPTIONS} hardening=+all)
foreach(flags CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND dpkg-buildflags --get ${flags}
                    WORKING_DIRECTORY ${SOURCE_DIR}
                    OUTPUT_VARIABLE ${flags} OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "dpkg-buildflags --get ${flags} failed (is dpkg-dev installed?)")
    endif()
endforeach()
# CMake reads no CPPFLAGS; debhelper hands them over with the compiler flags the same way.
# dpkg-buildflags maps the source folder away; the build folder may lie anywhere else.
set(ENV{CXXFLAGS} "${CPPFLAGS} ${CXXFLAGS} -ffile-prefix-map=${BUILD_DIR}=build")
set(ENV{LDFLAGS} "${LDFLAGS}")
message(STATUS "Package flags: CXXFLAGS=$ENV{CXXFLAGS} LDFLAGS=$ENV{LDFLAGS}")

# CMake takes the flags from the environment only on a first configure, so every build starts from a
# fresh cache; objects whose flags did not change are kept.
file(REMOVE ${BUILD_DIR}/CMakeCache.txt)
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BUILD_DIR}
                        -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games
                        -DPLUFFEL_TESTS=OFF -DPLUFFEL_BENCH=OFF
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "configuring the package build failed: ${result}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} -j ${JOBS} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the package build failed: ${result}")
endif()

file(GLOB older_packages ${OUTPUT_DIR}/*.deb)
if(older_packages)
    file(REMOVE ${older_packages})
endif()
execute_process(COMMAND ${CMAKE_CPACK_COMMAND} -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${OUTPUT_DIR}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cpack failed: ${result}")
endif()
