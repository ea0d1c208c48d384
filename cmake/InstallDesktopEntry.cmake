# Install-time part of the menu entry: fills the .desktop template's Exec with the absolute path
# of the installed program under the prefix of this installation, then installs the entry.
# Set before it runs: KORVALINE_DESKTOP_TEMPLATE, KORVALINE_DESKTOP_FILE (where the filled entry is
# written), KORVALINE_DESKTOP_PROGRAM and KORVALINE_DESKTOP_DESTINATION (relative to the prefix,
# or absolute).
set(program "${KORVALINE_DESKTOP_PROGRAM}")
if(NOT IS_ABSOLUTE "${program}")
    set(program "${CMAKE_INSTALL_PREFIX}/${program}")
endif()
set(destination "${KORVALINE_DESKTOP_DESTINATION}")
if(NOT IS_ABSOLUTE "${destination}")
    set(destination "${CMAKE_INSTALL_PREFIX}/${destination}")
endif()

# A path with a blank or another reserved character is quoted, with ", `, $ and \ escaped.
set(KORVALINE_DESKTOP_EXEC "${program}")
if(program MATCHES "[^-A-Za-z0-9_./+]")
    string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" escaped "${program}")
    set(KORVALINE_DESKTOP_EXEC "\"${escaped}\"")
endif()

configure_file("${KORVALINE_DESKTOP_TEMPLATE}" "${KORVALINE_DESKTOP_FILE}" @ONLY)
file(INSTALL DESTINATION "${destination}" TYPE FILE FILES "${KORVALINE_DESKTOP_FILE}")
