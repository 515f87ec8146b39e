# The Debian package cpack makes from the install rules; `make package` builds it as a packager does
# (cmake/build_package.cmake).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pluffel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Pluffel developers")
set(CPACK_PACKAGE_CONTACT "Pluffel developers <pluffel@users.noreply.github.com>")
set(CPACK_PACKAGE_HOMEPAGE_URL https://github.com/pluffel/pluffel)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "mouse reaction game: hit the face before it jumps")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries come from dpkg-shlibdeps; it cannot see what the program opens by name at run time:
# a General MIDI soundfont (the player takes Debian's default-GM.sf2 alternative, which either of
# these provides, then TimGM6mb, then FluidR3_GM), Arial's metric twin for the texts, and the default
# font fontconfig falls back to.
# FluidSynth too is opened by name, when the music's sound font loads: the package holding its library.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
execute_process(COMMAND dpkg-query --search ${PLUFFEL_FLUIDSYNTH_FILE} OUTPUT_VARIABLE fluidsynth_owner
                RESULT_VARIABLE fluidsynth_owner_found OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
# Outside Debian (or with a FluidSynth of one's own) the game still builds; only its package would
# lack the dependency, which the install tests check.
if(fluidsynth_owner_found EQUAL 0)
    string(REGEX REPLACE "[:,].*" "" fluidsynth_package "${fluidsynth_owner}")
    set(fluidsynth_package "${fluidsynth_package}, ")
else()
    message(WARNING "no Debian package holds ${PLUFFEL_FLUIDSYNTH_FILE}: the Debian package will not depend on FluidSynth")
    set(fluidsynth_package "")
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "${fluidsynth_package}timgm6mb-soundfont | fluid-soundfont-gm, fonts-liberation, fonts-dejavu-core")
# CPack puts the summary above this as the description's first line. English only: Debian keeps the
# translations of descriptions apart from the control file.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Pluffel is a full-screen reaction game for the mouse. A face jumps around a
black screen; press the mouse button on it before it jumps again. Ten misses
end the game. A bouncing bonus ball and looping music go with it. The texts
of the game are German.")

set(CPACK_SOURCE_GENERATOR TXZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/")

include(CPack)
