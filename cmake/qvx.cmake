# qvx_library(<name> [DEPS <targets>...] [LIBS <libraries>...])
# A static library of every .cpp below the calling folder; EXCLUDE takes regexes of paths to leave out
# (sub-targets in subfolders, a program's main.cpp).
function(qvx_library name)
  cmake_parse_arguments(Q "" "" "DEPS;LIBS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(ex IN LISTS Q_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${ex}")
  endforeach()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${Q_DEPS} ${Q_LIBS})
  else()
    # Header-only for now: the folder's first .cpp turns it into a static library.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${Q_DEPS} ${Q_LIBS})
  endif()
endfunction()

# qvx_test(<name> [RECURSE] [DEPS <targets>...])
# One GoogleTest program test_<name> of every .cpp in the calling folder, registered with CTest. RECURSE
# takes the subfolders' files into the same program (the folders mirror one target's subfolders); without
# it a subfolder may hold a test program of its own.
function(qvx_test name)
  cmake_parse_arguments(Q "RECURSE" "" "DEPS" ${ARGN})
  if(Q_RECURSE)
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(NOT srcs)
    return()
  endif()
  set(target test_${name})
  add_executable(${target} ${srcs})
  target_link_libraries(${target} PRIVATE ${Q_DEPS} GTest::gtest GTest::gtest_main GTest::gmock pthread)
  target_compile_definitions(${target} PRIVATE QVX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QVX_TEST_TMP=${CMAKE_BINARY_DIR}/testtmp")
endfunction()
