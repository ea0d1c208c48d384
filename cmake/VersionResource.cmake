# korvaline_version_resource(<target> <file description>): gives a Windows program a version
# resource (file and product version, product name, description, company, copyright, original file
# name) written from the project's version, so that the version is defined once, in project().
function(korvaline_version_resource target description)
    set(KORVALINE_RC_DESCRIPTION "${description}")
    set(KORVALINE_RC_INTERNAL_NAME "${target}")
    set(KORVALINE_RC_FILE_NAME "${target}.exe")
    # Four numbers, as Windows keeps them; the project gives three.
    set(numbers ${PROJECT_VERSION_MAJOR} ${PROJECT_VERSION_MINOR} ${PROJECT_VERSION_PATCH} 0)
    list(JOIN numbers "," KORVALINE_RC_VERSION_COMMAS)
    set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}-version.rc)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/version.rc.in ${script} @ONLY)
    target_sources(${target} PRIVATE ${script})
endfunction()
