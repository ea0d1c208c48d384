# The Debian package of the program (`cpack --preset deb` after the release build): the program,
# the command-line converter, the menu entry, the icons and the AppStream metainfo under /usr, with
# the runtime dependencies worked out by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvaline-csv-to-obrivo-json)
set(CPACK_PACKAGE_VENDOR "Korvaline CSV to Obrivo JSON developers")
set(CPACK_PACKAGE_CONTACT "Korvaline CSV to Obrivo JSON developers <noreply@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Turns a Korvaline BACnet EDE point list into an Obrivo JSON device document")
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}\n"
    "A desktop tool for building-automation integrators: it reads the EDE file (BACnet Engineering\n"
    "Data Exchange) that a Korvaline lighting-control system exports, takes the controller's address,\n"
    "port, target instance and device code from its window and writes the JSON device-definition\n"
    "document that the Obrivo platform needs.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window needs Qt's platform plugins (xcb), which it loads at run time and so links none of.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_STRIP_FILES ON)
# Installed under /usr with DESTDIR, so that install-time code (the menu entry's Exec) sees the
# prefix the package installs to rather than CPack's staging folder.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
