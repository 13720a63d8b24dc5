# make deb: a Debian package of the installed tree, made by CPack from the
# build that is already there (cpack -G DEB in the build folder).
#
# The package carries what the install rules install, under /usr, and the
# package's own documents: its copyright file and its changelog.

set(CX_PACKAGE_MAINTAINER "Cantabrix maintainers <maintainers@quillfen.org>" CACHE STRING
    "Maintainer field of the Debian package: a name and an e-mail address")

set(_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/cantabrix)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  COMMAND ${CX_GZIP} -9 -n -c ${CMAKE_BINARY_DIR}/packaging/changelog > ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog
  VERBATIM)
add_custom_target(cantabrix_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${_doc_dir})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME cantabrix)
set(CPACK_PACKAGE_VENDOR Quillfen)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_SOURCE_DIR}/out)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CX_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${CX_PROJECT_URL}")
# The libraries the programs link, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The layout measures text in fonts with the metrics of Times New Roman,
# Arial and Courier New; these are the free ones that match them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The first line is the synopsis; CPack indents the rest and turns empty
# lines into paragraph marks.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"publisher of songbooks from ChordPro songs
Cantabrix turns a folder of songs written in the ChordPro format (lyrics
with the chords in square brackets where they are played) into songbooks.
Pick songs from the list, transpose each one by half-steps, to another key
or for a capo, then print the songbook with a table of contents and chord
grids, save it as PDF, plain text, HTML, ChordPro or RTF, or show it full
screen as slides for the band or the audience.

The package holds the main window (CX02), a window that turns songs
written as chords over the lyrics into ChordPro songs (CXImporter), and
the command-line tool cantabrix, which lists, exports and converts songs
without opening a window. Example songs and a songbook come with it.")

include(CPack)
