# The Windows packages of the native window (`cmake --workflow --preset windows-package`, or
# `cpack --preset windows` after the windows build), both made from the same staged files:
#   - an MSI installer, built with wixl (msitools) from a .wxs that CMake writes here: a per-user
#     install into the user's programs folder, without administrator rights, with a Start-menu
#     shortcut and an entry in the installed programs, and upgrades of older versions;
#   - a portable zip of the same files, for users who may not install programs.
# The files: the window program, korvaline-ede2json.exe beside it, the users' guide as README.txt
# (with the CR LF line ends of Windows' own text files) and the example export, installed as the
# component below (the other install rules, such as the man page, are left out).
set(KORVALINE_WINDOWS_COMPONENT windows_package)
install(TARGETS korvaline-csv-to-obrivo-json korvaline-ede2json RUNTIME DESTINATION .
    COMPONENT ${KORVALINE_WINDOWS_COMPONENT} EXCLUDE_FROM_ALL)
configure_file(${PROJECT_SOURCE_DIR}/docs/user-guide.txt ${CMAKE_BINARY_DIR}/README.txt @ONLY NEWLINE_STYLE CRLF)
install(FILES ${CMAKE_BINARY_DIR}/README.txt DESTINATION .
    COMPONENT ${KORVALINE_WINDOWS_COMPONENT} EXCLUDE_FROM_ALL)
install(FILES ${PROJECT_SOURCE_DIR}/examples/lighting-gateway_EDE.csv DESTINATION examples
    COMPONENT ${KORVALINE_WINDOWS_COMPONENT} EXCLUDE_FROM_ALL)

# The installer's identity. The upgrade code names the product for good: every version's installer
# carries it, so that a newer one finds and replaces an older one. The product code names one
# version; it follows from the upgrade code and the version, so that the same version built again
# is the same product, never a second copy of it.
set(KORVALINE_UPGRADE_CODE "6D2A1C4E-8B3F-4F0A-9E57-2C41B8D0A913")
string(UUID KORVALINE_PRODUCT_CODE NAMESPACE ${KORVALINE_UPGRADE_CODE} NAME ${PROJECT_VERSION} TYPE SHA1 UPPER)
set(KORVALINE_INSTALL_FOLDER "${PROJECT_DESCRIPTION}")
# "Open with" for .csv: the ProgID that names the program's way of opening an EDE export.
set(KORVALINE_PROGID "Korvaline.CsvToObrivoJson.EDE.1")
set(KORVALINE_SHORTCUT_DESCRIPTION "Convert a Korvaline BACnet EDE point list into an Obrivo JSON device document")
set(KORVALINE_WXS ${CMAKE_BINARY_DIR}/korvaline-csv-to-obrivo-json.wxs)
configure_file(${CMAKE_CURRENT_LIST_DIR}/windows/korvaline-csv-to-obrivo-json.wxs.in ${KORVALINE_WXS} @ONLY)

find_program(KORVALINE_WIXL wixl)

set(CPACK_PACKAGE_NAME korvaline-csv-to-obrivo-json)
set(CPACK_PACKAGE_VENDOR "${KORVALINE_PUBLISHER}")
set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-win64)
set(CPACK_STRIP_FILES ON)
# CMake takes SOURCE_DATE_EPOCH for this time, when it is set.
string(TIMESTAMP KORVALINE_PACKAGE_EPOCH "%s" UTC)
configure_file(${CMAKE_CURRENT_LIST_DIR}/windows/CPackOptions.cmake.in ${CMAKE_BINARY_DIR}/CPackOptions.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/CPackOptions.cmake)
set(CPACK_COMPONENTS_ALL ${KORVALINE_WINDOWS_COMPONENT})
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
# The zip holds one folder, named as the zip, so that unpacking it gives one folder.
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_ARCHIVE_FILE_NAME ${CPACK_PACKAGE_FILE_NAME})
# The MSI: CPack's External generator stages the files and hands them to the script, which runs
# wixl on the .wxs above.
set(CPACK_EXTERNAL_ENABLE_STAGING ON)
set(CPACK_EXTERNAL_REQUESTED_VERSIONS "1.0")
set(CPACK_EXTERNAL_PACKAGE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/windows/BuildMsi.cmake)
set(CPACK_KORVALINE_WIXL ${KORVALINE_WIXL})
set(CPACK_KORVALINE_WXS ${KORVALINE_WXS})
set(CPACK_KORVALINE_COMPONENT ${KORVALINE_WINDOWS_COMPONENT})
set(CPACK_KORVALINE_ICON ${KORVALINE_RESOURCES_DIR}/korvaline-csv-to-obrivo-json.ico)
set(CPACK_GENERATOR "ZIP;External")
include(CPack)
