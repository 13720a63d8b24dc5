# cx_add_library(NAME DEPS...): one static library per folder, sources taken
# from the folder itself. A folder without sources yet becomes an interface
# library so that dependants still link.
function(cx_add_library name)
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(_srcs)
    add_library(${name} STATIC ${_srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/lib ${PROJECT_SOURCE_DIR}/app ${CMAKE_BINARY_DIR}/generated)
    target_link_libraries(${name} PUBLIC ${ARGN})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/lib ${PROJECT_SOURCE_DIR}/app ${CMAKE_BINARY_DIR}/generated)
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

# cx_add_test_folder(FOLDER DEPS...): every *.cpp of tests/FOLDER forms one
# GoogleTest executable cx_test_FOLDER.
function(cx_add_test_folder folder)
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT _srcs)
    return()
  endif()
  add_executable(cx_test_${folder} ${_srcs} ${CMAKE_CURRENT_SOURCE_DIR}/TestMain.cpp)
  target_link_libraries(cx_test_${folder} PRIVATE ${ARGN} GTest::gtest GTest::gmock Threads::Threads)
  target_compile_definitions(cx_test_${folder} PRIVATE
    TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
    CX_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    CX_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(cx_test_${folder} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
