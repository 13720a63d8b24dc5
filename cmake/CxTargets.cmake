# Include roots by layer: the core (lib/) sees only its own folders, so it
# cannot include a header of the Qt side by accident; everything under app/
# and importer/ sees the core and app/. Headers are included as
# "folder/Header.h" relative to one of these roots.
function(_cx_include_roots out)
  set(_roots ${PROJECT_SOURCE_DIR}/lib ${CMAKE_BINARY_DIR}/generated)
  file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  if(NOT _rel MATCHES "^lib(/|$)")
    list(APPEND _roots ${PROJECT_SOURCE_DIR}/app)
  endif()
  set(${out} ${_roots} PARENT_SCOPE)
endfunction()

# cx_add_library(NAME DEPS... [SOURCES file...] [EXCLUDE file...]): one
# static library per folder, sources taken from the folder itself. A folder
# that holds two libraries names the sources of one (SOURCES, instead of the
# folder's) and leaves them out of the other (EXCLUDE); paths are relative to
# the folder. A folder without sources yet becomes an interface library so
# that dependants still link.
function(cx_add_library name)
  cmake_parse_arguments(PARSE_ARGV 1 _cx "" "" "SOURCES;EXCLUDE")
  if(_cx_SOURCES)
    set(_srcs "")
    foreach(_f ${_cx_SOURCES})
      cmake_path(ABSOLUTE_PATH _f BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE)
      list(APPEND _srcs ${_f})
    endforeach()
  else()
    file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  foreach(_f ${_cx_EXCLUDE})
    cmake_path(ABSOLUTE_PATH _f BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE)
    list(REMOVE_ITEM _srcs ${_f})
  endforeach()
  _cx_include_roots(_roots)
  if(_srcs)
    add_library(${name} STATIC ${_srcs})
    target_include_directories(${name} PUBLIC ${_roots})
    target_link_libraries(${name} PUBLIC ${_cx_UNPARSED_ARGUMENTS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${_roots})
    target_link_libraries(${name} INTERFACE ${_cx_UNPARSED_ARGUMENTS})
  endif()
endfunction()

# cx_add_test_folder(FOLDER DEPS... [LABELS label filter ...]): every *.cpp
# of tests/FOLDER forms one GoogleTest executable cx_test_FOLDER. Each LABELS
# pair gives the tests matching a GoogleTest filter a ctest label of their own
# (for example the PDF and reference-picture checks), so they can be run or
# left out with ctest -L / -LE.
function(cx_add_test_folder folder)
  cmake_parse_arguments(PARSE_ARGV 1 _cx "" "" "LABELS")
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT _srcs)
    return()
  endif()
  add_executable(cx_test_${folder} ${_srcs} ${CMAKE_CURRENT_SOURCE_DIR}/TestMain.cpp)
  target_link_libraries(cx_test_${folder} PRIVATE ${_cx_UNPARSED_ARGUMENTS} GTest::gtest GTest::gmock Threads::Threads)
  # Tests share helpers as "tests/folder/Helper.h".
  target_include_directories(cx_test_${folder} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(cx_test_${folder} PRIVATE
    TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
    CX_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    CX_BINARY_DIR="${CMAKE_BINARY_DIR}")
  set(_rest "")
  while(_cx_LABELS)
    list(POP_FRONT _cx_LABELS _label _filter)
    gtest_discover_tests(cx_test_${folder} DISCOVERY_TIMEOUT 60 TEST_FILTER "${_filter}"
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS "${_label}")
    string(APPEND _rest ":${_filter}")
  endwhile()
  if(_rest)
    string(SUBSTRING "${_rest}" 1 -1 _rest)
    set(_rest TEST_FILTER "-${_rest}")
  endif()
  gtest_discover_tests(cx_test_${folder} DISCOVERY_TIMEOUT 60 ${_rest}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
