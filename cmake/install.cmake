# What `cmake --install` puts where. Every path is relative to the prefix, because the program finds its
# music through its own location (../share/pluffel), so one tree works under /usr, /usr/local or /opt.
set(PLUFFEL_APP_ID io.github.pluffel.Pluffel)
set(PLUFFEL_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(PLUFFEL_ICON_SIZES 16 22 24 32 48 64 128 256)

# The AppStream release and the manual pages carry the project's version, as the package does.
foreach(template ${PLUFFEL_APP_ID}.metainfo.xml pluffel.6 pluffel.de.6)
    configure_file(${PLUFFEL_PACKAGING_DIR}/${template}.in ${PROJECT_BINARY_DIR}/packaging/${template} @ONLY)
endforeach()

install(FILES ${PROJECT_SOURCE_DIR}/music/lustiges_tydl.mid DESTINATION ${CMAKE_INSTALL_DATADIR}/pluffel)

install(FILES ${PLUFFEL_PACKAGING_DIR}/${PLUFFEL_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_BINARY_DIR}/packaging/${PLUFFEL_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size IN LISTS PLUFFEL_ICON_SIZES)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/pluffel-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${PLUFFEL_APP_ID}.png)
endforeach()

install(FILES ${PLUFFEL_PACKAGING_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/pluffel)

# A stripped install (cpack's, `cmake --install --strip`) also drops the compilers' notes, as Debian's
# dh_strip does.
install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:pluffel>\"
            COMMAND_ERROR_IS_FATAL ANY)
    endif()")

# Debian wants manual pages and the changelog compressed with gzip -n (no time stamp, so builds are
# reproducible); without gzip they are installed as they are.
find_program(PLUFFEL_GZIP gzip)
add_custom_target(pluffel_compressed_docs ALL)
function(pluffel_install_compressed source destination name)
    if(NOT PLUFFEL_GZIP)
        install(FILES ${source} DESTINATION ${destination} RENAME ${name})
        return()
    endif()
    string(MAKE_C_IDENTIFIER "${destination}" staging_folder)
    set(staged ${PROJECT_BINARY_DIR}/compressed/${staging_folder}/${name})
    add_custom_command(OUTPUT ${staged}.gz
        COMMAND ${CMAKE_COMMAND} -E copy ${source} ${staged}
        COMMAND ${PLUFFEL_GZIP} -9nf ${staged}
        DEPENDS ${source}
        VERBATIM)
    set_property(TARGET pluffel_compressed_docs APPEND PROPERTY SOURCES ${staged}.gz)
    install(FILES ${staged}.gz DESTINATION ${destination})
endfunction()
pluffel_install_compressed(${PROJECT_BINARY_DIR}/packaging/pluffel.6 ${CMAKE_INSTALL_MANDIR}/man6 pluffel.6)
pluffel_install_compressed(${PROJECT_BINARY_DIR}/packaging/pluffel.de.6 ${CMAKE_INSTALL_MANDIR}/de/man6 pluffel.6)
pluffel_install_compressed(${PLUFFEL_PACKAGING_DIR}/changelog ${CMAKE_INSTALL_DATADIR}/doc/pluffel changelog)

# Windows: the icon and version resource, and a GUI program without a console window. MSVC would
# otherwise want WinMain for the GUI subsystem; MinGW's start-up code calls main either way.
if(WIN32)
    enable_language(RC)
    set(pluffel_resource_script ${PROJECT_SOURCE_DIR}/resources/Pluffel.rc)
    target_sources(pluffel PRIVATE ${pluffel_resource_script})
    set_property(SOURCE ${pluffel_resource_script} TARGET_DIRECTORY pluffel APPEND
                 PROPERTY INCLUDE_DIRECTORIES ${PROJECT_SOURCE_DIR}/resources)
    set_target_properties(pluffel PROPERTIES WIN32_EXECUTABLE ON)
    target_link_options(pluffel PRIVATE $<$<CXX_COMPILER_ID:MSVC>:/ENTRY:mainCRTStartup>)
endif()
