# CPack's External generator runs this script with the package's files staged in
# CPACK_TEMPORARY_DIRECTORY, one folder per component: it builds the MSI from them with wixl, beside
# the zip. wixl takes only paths relative to the .wxs, so the .wxs and the icon are put beside the
# staged folder.
if(NOT CPACK_KORVALINE_WIXL)
    message(FATAL_ERROR "wixl (Debian package wixl) is needed to build the MSI installer")
endif()
file(COPY ${CPACK_KORVALINE_WXS} ${CPACK_KORVALINE_ICON} DESTINATION ${CPACK_TEMPORARY_DIRECTORY})
get_filename_component(wxs_name ${CPACK_KORVALINE_WXS} NAME)
# The zip's top folder is staged here too.
set(source ${CPACK_KORVALINE_COMPONENT})
if(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY)
    string(APPEND source /${CPACK_PACKAGE_FILE_NAME})
endif()
set(msi ${CPACK_PACKAGE_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.msi)
execute_process(
    COMMAND ${CPACK_KORVALINE_WIXL} --arch x64 -D SourceDir=${source} -o ${msi} ${wxs_name}
    WORKING_DIRECTORY ${CPACK_TEMPORARY_DIRECTORY}
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "wixl could not build ${msi}")
endif()
set(CPACK_EXTERNAL_BUILT_PACKAGES ${msi})
