# The Debian package of the program (`cpack --preset deb` after the release build): the program,
# the command-line converter, their man pages, the menu entry, the icons and the AppStream
# metainfo under /usr, the copyright, the changelog, the users' guide and an example export under
# /usr/share/doc/<package>, with the runtime dependencies worked out by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvaline-csv-to-obrivo-json)
set(CPACK_PACKAGE_VENDOR "${KORVALINE_PUBLISHER}")
# The package's contact, also named in its changelog and its copyright.
set(CPACK_PACKAGE_CONTACT "Korvaline CSV to Obrivo JSON developers <developers@korvaline-csv-to-obrivo-json.example>")
# The synopsis; CPack puts it before the extended description as the Description's first line.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "convert Korvaline BACnet EDE point lists to Obrivo JSON")
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "A desktop tool for building-automation integrators. A Korvaline\n"
    "lighting-control system exports its BACnet point list as an EDE file\n"
    "(BACnet Engineering Data Exchange). The tool reads that file, takes the\n"
    "controller's IP address, UDP port, target instance and device code, and\n"
    "writes the JSON device-definition document that the Obrivo platform needs\n"
    "for the same controller.\n"
    "\n"
    "The window converts one file at a time; korvaline-ede2json writes the same\n"
    "documents from the command line, for one file or a whole batch.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window needs Qt's platform plugins (xcb), which it loads at run time and so links none of.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# On a Wayland desktop the window runs natively with Qt's Wayland plugin, as Debian's own Qt 6
# programs recommend it; without it the window needs XWayland or X.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_STRIP_FILES ON)
# Installed under /usr with DESTDIR, so that install-time code (the menu entry's Exec) sees the
# prefix the package installs to rather than CPack's staging folder.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

# What Debian policy asks of every package's documentation folder: the copyright in the
# machine-readable format and the changelog, compressed with gzip -9n as Debian does. The users'
# guide (under 4 kB, so left uncompressed as Debian leaves such files) and the example export let
# a user start at once.
set(korvaline_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME})
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in ${CMAKE_BINARY_DIR}/debian/changelog @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/copyright.in ${CMAKE_BINARY_DIR}/debian/copyright @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/debian/changelog.gz
    COMMAND sh -c "gzip -9n -c \"$1\" >\"$2\"" gzip ${CMAKE_BINARY_DIR}/debian/changelog
            ${CMAKE_BINARY_DIR}/debian/changelog.gz
    DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog
    COMMENT "Compressing the package's changelog"
    VERBATIM)
add_custom_target(korvaline-package-changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/debian/copyright ${CMAKE_BINARY_DIR}/debian/changelog.gz
    DESTINATION ${korvaline_doc_dir})
install(FILES ${PROJECT_SOURCE_DIR}/docs/user-guide.txt DESTINATION ${korvaline_doc_dir} RENAME README)
install(FILES ${PROJECT_SOURCE_DIR}/examples/lighting-gateway_EDE.csv DESTINATION ${korvaline_doc_dir}/examples)
include(CPack)
