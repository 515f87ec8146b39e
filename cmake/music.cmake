# The program looks for its music beside itself first; in the build tree a copy lies there.
set(PLUFFEL_MUSIC_FILE ${PROJECT_SOURCE_DIR}/music/lustiges_tydl.mid)
function(pluffel_music_beside target)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PLUFFEL_MUSIC_FILE} $<TARGET_FILE_DIR:${target}>
        VERBATIM)
endfunction()
