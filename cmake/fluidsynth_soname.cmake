# FluidSynth is opened at run time by its soname (toolkit/src/media/fluid_library.cpp) rather than linked:
# PLUFFEL_FLUIDSYNTH_SONAME names the library file the program opens, PLUFFEL_FLUIDSYNTH_FILE the file.
find_library(PLUFFEL_FLUIDSYNTH_LIBRARY NAMES fluidsynth HINTS ${FLUIDSYNTH_LIBRARY_DIRS} REQUIRED)
execute_process(COMMAND ${CMAKE_READELF} -d ${PLUFFEL_FLUIDSYNTH_LIBRARY} OUTPUT_VARIABLE fluidsynth_dynamic)
string(REGEX MATCH "Library soname: \\[([^]]+)\\]" fluidsynth_soname_line "${fluidsynth_dynamic}")
if(NOT CMAKE_MATCH_1)
    message(FATAL_ERROR "no soname found in ${PLUFFEL_FLUIDSYNTH_LIBRARY}")
endif()
set(PLUFFEL_FLUIDSYNTH_SONAME ${CMAKE_MATCH_1})
get_filename_component(fluidsynth_folder ${PLUFFEL_FLUIDSYNTH_LIBRARY} DIRECTORY)
set(PLUFFEL_FLUIDSYNTH_FILE ${fluidsynth_folder}/${PLUFFEL_FLUIDSYNTH_SONAME})
