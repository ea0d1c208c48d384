include(GNUInstallDirs)

# Installs the man page Source into section Section of the manual. On Linux the page is
# compressed as Debian compresses its pages (gzip -9n: best compression, no name or time stamp in
# the header, so that the same page gives the same bytes); man reads it either way.
function(korvaline_install_man_page target source section)
    get_filename_component(name ${source} NAME)
    if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
        set(compressed ${CMAKE_CURRENT_BINARY_DIR}/${name}.gz)
        add_custom_command(OUTPUT ${compressed}
            COMMAND sh -c "gzip -9n -c \"$1\" >\"$2\"" gzip ${CMAKE_CURRENT_SOURCE_DIR}/${source} ${compressed}
            DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${source}
            COMMENT "Compressing the man page ${name}"
            VERBATIM)
        add_custom_target(${target} ALL DEPENDS ${compressed})
        install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
    else()
        install(FILES ${source} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
    endif()
endfunction()
