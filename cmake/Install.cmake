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

# Manual pages, compressed as Debian installs them (man reads them either way).
# The page of the command-line tool is made from its own --help text, so the
# two never disagree.
find_program(CX_GZIP gzip REQUIRED)
set(_man_dir ${CMAKE_BINARY_DIR}/man)
set(_man_pages "")
if(TARGET cantabrix)
  add_custom_command(
    OUTPUT ${_man_dir}/cantabrix.1
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:cantabrix> -DOUTPUT=${_man_dir}/cantabrix.1
            -DWORK=${_man_dir} -P ${PROJECT_SOURCE_DIR}/cmake/HelpToMan.cmake
    DEPENDS cantabrix ${PROJECT_SOURCE_DIR}/cmake/HelpToMan.cmake
    COMMENT "Writing the manual page of cantabrix from its help text"
    VERBATIM)
  list(APPEND _man_pages ${_man_dir}/cantabrix.1)
endif()
foreach(_program CX02 CXImporter)
  if(TARGET ${_program})
    list(APPEND _man_pages ${PROJECT_SOURCE_DIR}/packaging/${_program}.1)
  endif()
endforeach()
set(_man_gz "")
foreach(_page ${_man_pages})
  get_filename_component(_name ${_page} NAME)
  # -n: no name or time stamp inside, so the same page gives the same bytes.
  add_custom_command(
    OUTPUT ${_man_dir}/${_name}.gz
    COMMAND ${CX_GZIP} -9 -n -c ${_page} > ${_man_dir}/${_name}.gz
    DEPENDS ${_page}
    VERBATIM)
  list(APPEND _man_gz ${_man_dir}/${_name}.gz)
endforeach()

# Shell completion of the command-line tool, made from its --help text too.
set(_completion_dir ${CMAKE_BINARY_DIR}/completion)
if(TARGET cantabrix)
  add_custom_command(
    OUTPUT ${_completion_dir}/cantabrix ${_completion_dir}/_cantabrix
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:cantabrix> -DBASH=${_completion_dir}/cantabrix
            -DZSH=${_completion_dir}/_cantabrix -DWORK=${_completion_dir} -P
            ${PROJECT_SOURCE_DIR}/cmake/HelpToCompletion.cmake
    DEPENDS cantabrix ${PROJECT_SOURCE_DIR}/cmake/HelpToCompletion.cmake
    COMMENT "Writing the shell completion of cantabrix from its help text"
    VERBATIM)
  add_custom_target(cantabrix_completion ALL DEPENDS ${_completion_dir}/cantabrix ${_completion_dir}/_cantabrix)
  # Where bash-completion looks for the completion of a command on demand.
  install(FILES ${_completion_dir}/cantabrix DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
  # zsh looks in vendor-completions under /usr, in site-functions elsewhere.
  install(CODE "
    if(CMAKE_INSTALL_PREFIX MATCHES \"^/usr/?$\")
      set(_zsh_folder vendor-completions)
    else()
      set(_zsh_folder site-functions)
    endif()
    file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/zsh/\${_zsh_folder}\"
         TYPE FILE FILES \"${_completion_dir}/_cantabrix\")")
endif()
add_custom_target(cantabrix_man ALL DEPENDS ${_man_gz})
install(FILES ${_man_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# What software centres show: summary, description, screenshots (the
# README's pictures, published at the project's address) and the file types.
set(CX_PROJECT_URL "https://quillfen.org/cantabrix" CACHE STRING "The project's home page")
set(CX_SCREENSHOT_URL "${CX_PROJECT_URL}/screenshots" CACHE STRING
    "Address under which the pictures of docs/ are published, for software centres")
set(CX_PROJECT_LICENSE "LicenseRef-proprietary" CACHE STRING "SPDX expression of the program's licence")
if(TARGET CX02)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/org.quillfen.Cantabrix.metainfo.xml.in
                 ${CMAKE_BINARY_DIR}/packaging/org.quillfen.Cantabrix.metainfo.xml @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/org.quillfen.Cantabrix.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()
