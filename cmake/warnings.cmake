# Our own targets build with these warnings; system headers (SDL, FluidSynth) are included as SYSTEM.
# The developers' builds (make, CI) turn them into errors; a packager's or player's configure does not,
# so a newer compiler's new warning cannot break their build.
option(PLUFFEL_WERROR "Treat warnings as errors (make turns this on)" OFF)
function(pluffel_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Wconversion -Wshadow -Wnon-virtual-dtor -Wold-style-cast
        -Woverloaded-virtual $<$<BOOL:${PLUFFEL_WERROR}>:-Werror>)
endfunction()
