# Our own targets build with warnings as errors; system headers (SDL, FluidSynth) are included as SYSTEM.
function(pluffel_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Wconversion -Wshadow -Wnon-virtual-dtor -Wold-style-cast
        -Woverloaded-virtual -Werror)
endfunction()
