# Turns files into a C++ table of named byte arrays that the program links in, so the layout and the
# pictures travel inside the executable.
set(PLUFFEL_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/embed_resources_script.cmake)

# pluffel_embed_resources(<target> NAMES n1 n2 ... FILES f1 f2 ...)
function(pluffel_embed_resources target)
    cmake_parse_arguments(ARG "" "" "NAMES;FILES" ${ARGN})
    set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}_table.cpp)
    add_custom_command(
        OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} "-DOUTPUT=${output}" "-DNAMES=${ARG_NAMES}" "-DFILES=${ARG_FILES}"
                -P ${PLUFFEL_EMBED_SCRIPT}
        DEPENDS ${ARG_FILES} ${PLUFFEL_EMBED_SCRIPT}
        COMMENT "Embedding resources for ${target}"
        VERBATIM)
    # Object files, so the table is linked in whole whatever the order of the static libraries.
    add_library(${target} OBJECT ${output})
    target_link_libraries(${target} PUBLIC toolkit)
endfunction()
