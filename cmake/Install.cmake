# Installation: the programs in bin/, their shared files in share/cantabrix/,
# and what a Linux desktop needs to list them in its menus, show their icon
# and open a songbook with a double-click.
include(GNUInstallDirs)

set(CX_DATA_SUBDIR ${CMAKE_INSTALL_DATADIR}/cantabrix)

# A program run from the build tree finds its shared files the way an
# installed one does (platform/DataFolder.h): in share/cantabrix above its
# folder. The links point into the source tree, so edits show at once.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/share/cantabrix)
foreach(_link examples help)
  if(_link STREQUAL "help")
    set(_source ${PROJECT_SOURCE_DIR}/resources/help)
  else()
    set(_source ${PROJECT_SOURCE_DIR}/${_link})
  endif()
  # Made even before the folder exists: a link to nothing is simply not found.
  file(CREATE_LINK ${_source} ${CMAKE_BINARY_DIR}/share/cantabrix/${_link} SYMBOLIC)
endforeach()

foreach(_program cantabrix CX02 CXImporter)
  if(TARGET ${_program})
    install(TARGETS ${_program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
# "cantabrix export" starts it from here (app/cli/ExportProgram.cpp).
if(TARGET cantabrix-export)
  install(TARGETS cantabrix-export RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/cantabrix)
endif()

install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${CX_DATA_SUBDIR}/examples)
if(EXISTS ${PROJECT_SOURCE_DIR}/resources/help)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/help/ DESTINATION ${CX_DATA_SUBDIR}/help)
endif()

set(_desktop ${PROJECT_SOURCE_DIR}/resources/desktop)
if(CX_WITH_QT)
  if(TARGET CX02)
    install(FILES ${_desktop}/org.quillfen.Cantabrix.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  endif()
  if(TARGET CXImporter)
    install(FILES ${_desktop}/org.quillfen.CantabrixImporter.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  endif()
endif()
install(FILES ${_desktop}/org.quillfen.Cantabrix.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${_desktop}/icons/org.quillfen.Cantabrix.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(_size 16 24 32 48 64 128 256)
  install(FILES ${_desktop}/icons/org.quillfen.Cantabrix-${_size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps
          RENAME org.quillfen.Cantabrix.png)
endforeach()

# The manual page of the command-line tool is made from its own --help text,
# so the two never disagree.
if(TARGET cantabrix)
  set(_man ${CMAKE_BINARY_DIR}/man/cantabrix.1)
  add_custom_command(
    OUTPUT ${_man}
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:cantabrix> -DOUTPUT=${_man}
            -DWORK=${CMAKE_BINARY_DIR}/man -P ${PROJECT_SOURCE_DIR}/cmake/HelpToMan.cmake
    DEPENDS cantabrix ${PROJECT_SOURCE_DIR}/cmake/HelpToMan.cmake
    COMMENT "Writing the manual page of cantabrix from its help text"
    VERBATIM)
  add_custom_target(cantabrix_man ALL DEPENDS ${_man})
  install(FILES ${_man} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
