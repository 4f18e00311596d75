include(${CMAKE_CURRENT_LIST_DIR}/unity_alone.cmake)

# The standard headers the libraries' files include most, precompiled once for every library
# (qvx_library): parsing them was most of a library file's compile. Only standard headers, so that the
# precompiled header is the same in every clone and ccache's entries hold across clones.
set(QVX_LIBRARY_PCH_SOURCE ${CMAKE_BINARY_DIR}/qvx_library_pch.cpp)
file(CONFIGURE OUTPUT ${QVX_LIBRARY_PCH_SOURCE} CONTENT "")
add_library(qvx_library_pch OBJECT ${QVX_LIBRARY_PCH_SOURCE})
target_precompile_headers(qvx_library_pch PRIVATE <algorithm> <array> <atomic> <cmath> <complex>
  <condition_variable> <cstdio> <cstdlib> <cstring> <functional> <map> <memory> <mutex> <set>
  <sstream> <string> <thread> <unordered_map> <vector>)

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
    target_precompile_headers(${name} REUSE_FROM qvx_library_pch)
    # Eight files at a time, as the test programs are: the headers they share are parsed, and their
    # inline functions compiled, once per eight files. Those of cmake/unity_alone.cmake stay alone.
    qvx_unity_build(${name} QVX_LIBRARY_FILES_ALONE ${srcs})
    target_link_libraries(${name} PUBLIC ${Q_DEPS} ${Q_LIBS})
  else()
    # Header-only for now: the folder's first .cpp turns it into a static library.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${Q_DEPS} ${Q_LIBS})
  endif()
endfunction()

# qvx_unity_build(<target> <list variable> <sources>...)
# Compiles the target's files eight at a time (a unity build), except the sources whose paths from the
# source root the list variable names: those are compiled on their own.
function(qvx_unity_build target alone)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  foreach(src IN LISTS ARGN)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${src})
    if(rel IN_LIST ${alone})
      set_source_files_properties(${src} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

# qvx_test_code_options(<target>)
# The code of the tests themselves (not the libraries they test) is compiled without optimisation in
# the sanitized build: the sanitizers check it all the same, and a test spends its time in the
# libraries, which keep -O1. Measured on two cores in a fresh clone: the test programs' objects took
# 1239 s of compiler time at -O0 against 2131 s at -Og, while the tests' run took no more CPU time
# (1431 s against 1688 s on a loaded machine). The fuzzing build keeps its flags.
function(qvx_test_code_options target)
  qvx_test_file_names(${target})
  if(QVX_SANITIZE AND NOT QVX_FUZZ)
    target_compile_options(${target} PRIVATE -O0)
  endif()
endfunction()

# qvx_test_file_names(<target>)
# __FILE__ (in every GoogleTest assertion) names a file from the source root: an absolute path in the
# preprocessed code would keep the compiler cache from serving the test files in another clone. ccache
# leaves the option out of its hash, which would otherwise hold the clone's path: the preprocessed code
# it hashes shows the option's effect, the same in every clone.
function(qvx_test_file_names target)
  target_compile_options(${target} PRIVATE -fmacro-prefix-map=${CMAKE_SOURCE_DIR}/=)
  if(CCACHE_PROGRAM)
    set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER
      "${CMAKE_COMMAND};-E;env;CCACHE_IGNOREOPTIONS=-fmacro-prefix-map=*;${CCACHE_PROGRAM}")
  endif()
endfunction()

# qvx_test(<name> [RECURSE] [SERIAL <gtest filter>] [REALTIME <gtest filter>] [DEPS <targets>...])
# One GoogleTest program test_<name> of every .cpp in the calling folder, registered with CTest. RECURSE
# takes the subfolders' files into the same program (the folders mirror one target's subfolders); without
# it a subfolder may hold a test program of its own. EXCLUDE takes regexes of paths to leave out (a
# subfolder with a program of its own). The tests SERIAL names run while no other real-time test runs:
# they play and capture in real time, and a machine loaded by other such tests makes their devices
# drop samples; they are labelled "realtime", as are the tests of the files that use a real-time test
# device and the tests REALTIME names (those that wait on a program they start, which must answer
# within a deadline). scripts/run-tests runs the other tests beside them at the lowest priority.
function(qvx_test name)
  cmake_parse_arguments(Q "RECURSE" "SERIAL;REALTIME" "DEPS;EXCLUDE" ${ARGN})
  if(Q_RECURSE)
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  foreach(ex IN LISTS Q_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${ex}")
  endforeach()
  if(NOT srcs)
    return()
  endif()
  set(target test_${name})
  # Every test program starts from the same environment (tests/support/test_environment.cpp, compiled
  # once in tests/CMakeLists.txt).
  add_executable(${target} ${srcs} $<TARGET_OBJECTS:qvx_test_environment>)
  target_link_libraries(${target} PRIVATE ${Q_DEPS} GTest::gtest GTest::gtest_main GTest::gmock pthread)
  qvx_test_code_options(${target})
  # The files of a test program are compiled eight at a time (a unity build): the inline functions and
  # templates of the headers they share are compiled once per eight files instead of once per file,
  # which was most of a test file's compile. A file listed in tests/unity_alone.cmake is compiled on
  # its own. A file's fixtures live in its anonymous namespace, which in a unity build is the unity
  # file's, hence no warning for the test classes derived from them.
  qvx_unity_build(${target} QVX_TEST_FILES_ALONE ${srcs})
  target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  # GoogleTest's header and the standard headers the tests use most are parsed once for all test
  # programs (qvx_test_pch, tests/CMakeLists.txt) instead of once per file.
  # -pthread as the programs that show windows get it from GTK's flags, for one precompiled header
  # to fit every program.
  target_precompile_headers(${target} REUSE_FROM qvx_test_pch)
  target_compile_options(${target} PRIVATE -pthread)
  # One entry only: gtest_discover_tests splits a list value into separate properties. The
  # program sets QVX_HEADLESS itself before main (test_environment.cpp).
  set(environment "QVX_TEST_TMP=${CMAKE_BINARY_DIR}/testtmp")
  # Tests that play and capture through a device that keeps the machine's clock (a file that uses one
  # of the support headers of those devices, or that opens the platform's "Loopback" device) are
  # labelled "realtime": scripts/run-tests runs them at normal priority and retries them, and only
  # them, when they fail.
  set(realtime "")
  foreach(src IN LISTS srcs)
    file(READ ${src} text)
    if(text MATCHES "#include \"tests/support/(test_loopback_device|test_room_device|audio_server|generator_on_device|jack_server)\\.h\""
       OR text MATCHES "WaveDeviceIndex\\(\"Loopback\"|== \"Loopback\"\\)")
      string(REGEX MATCHALL "TEST(_F|_P)?\\([ \n]*[A-Za-z0-9_]+" heads "${text}")
      foreach(head IN LISTS heads)
        string(REGEX REPLACE "^TEST(_F|_P)?\\([ \n]*" "" suite "${head}")
        list(APPEND realtime "${suite}.*" "*/${suite}.*")
      endforeach()
    endif()
  endforeach()
  if(Q_REALTIME)
    list(APPEND realtime ${Q_REALTIME})
  endif()
  list(REMOVE_DUPLICATES realtime)
  # The program lists its tests once at build time (each listing starts a sanitized program, a
  # fraction of a second); a script run by CTest after the list then labels the real-time tests and
  # makes the SERIAL ones run alone.
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "${environment}")
  if(realtime OR Q_SERIAL)
    qvx_gtest_filter_regex(realtime_regex "${realtime}")
    qvx_gtest_filter_regex(serial_regex "${Q_SERIAL}")
    set(labels "${CMAKE_CURRENT_BINARY_DIR}/${target}_labels.cmake")
    file(WRITE ${labels}
      "foreach(t IN LISTS ${target}_TESTS)\n"
      "  if(t MATCHES [==[${serial_regex}]==])\n"
      "    set_tests_properties(\"\${t}\" PROPERTIES RUN_SERIAL TRUE LABELS realtime)\n"
      "  elseif(t MATCHES [==[${realtime_regex}]==])\n"
      "    set_tests_properties(\"\${t}\" PROPERTIES LABELS realtime)\n"
      "  endif()\n"
      "endforeach()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${labels})
  endif()
endfunction()

# qvx_test_path(<name> <value>)
# A path the tests read (a program, plug-in or folder of the build; generator expressions allowed),
# declared beside the dependency that makes it: tests/CMakeLists.txt defines every one of them once as
# a constant of tests/support/build_paths.h, which declares the names. Defined on no test file's command
# line, where a clone's path would keep the compiler cache from serving the file in another clone. A
# name declared twice keeps its first value, and both must agree.
function(qvx_test_path name value)
  get_property(known GLOBAL PROPERTY QVX_TEST_PATH_${name} SET)
  if(known)
    get_property(first GLOBAL PROPERTY QVX_TEST_PATH_${name})
    if(NOT first STREQUAL value)
      message(FATAL_ERROR "test path ${name}: ${value} differs from ${first}")
    endif()
    return()
  endif()
  set_property(GLOBAL PROPERTY QVX_TEST_PATH_${name} "${value}")
  set_property(GLOBAL APPEND PROPERTY QVX_TEST_PATHS ${name})
endfunction()

# qvx_gtest_filter_regex(<var> <patterns>)
# The regular expression matching the test names of a GoogleTest filter's patterns (a list, or one
# string of patterns joined by ':'; '*' and '?' are wildcards). A regex that matches nothing when
# there is no pattern.
function(qvx_gtest_filter_regex var patterns)
  string(REPLACE ":" ";" patterns "${patterns}")
  set(alternatives "")
  foreach(p IN LISTS patterns)
    string(REGEX REPLACE "([][.+^$(){}|\\\\])" "\\\\\\1" p "${p}")
    string(REPLACE "*" ".*" p "${p}")
    string(REPLACE "?" "." p "${p}")
    list(APPEND alternatives "${p}")
  endforeach()
  list(JOIN alternatives "|" regex)
  if(regex STREQUAL "")
    set(regex "^$")
  else()
    set(regex "^(${regex})$")
  endif()
  set(${var} "${regex}" PARENT_SCOPE)
endfunction()

# qvx_write_target_graph(<file> ORDER <folders>...)
# Writes the targets of the system's folders (not tests/ and bench/) for scripts/check-structure:
#   order <folder>                    the folders in their build order, lowest first
#   target <name> <type> <folder>     one line per target, the folder relative to the source root
#   dep <name> <target>               each declared dependency on another target
#   source <name> <file>              each source file, relative to the source root
function(qvx_write_target_graph file)
  cmake_parse_arguments(Q "" "" "ORDER" ${ARGN})
  set(lines "")
  foreach(folder IN LISTS Q_ORDER)
    string(APPEND lines "order ${folder}\n")
  endforeach()
  set(dirs ${CMAKE_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(sub IN LISTS subdirs)
      file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${sub})
      if(NOT rel MATCHES "^(tests|bench)(/|$)")
        list(APPEND dirs ${sub})
      endif()
    endforeach()
    file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${dir})
    if(folder STREQUAL "")
      set(folder ".")
    endif()
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t IN LISTS targets)
      get_target_property(type ${t} TYPE)
      if(type STREQUAL "UTILITY")
        continue()
      endif()
      string(APPEND lines "target ${t} ${type} ${folder}\n")
      if(type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(deps ${t} INTERFACE_LINK_LIBRARIES)
      else()
        get_target_property(deps ${t} LINK_LIBRARIES)
        get_target_property(srcs ${t} SOURCES)
        foreach(s IN LISTS srcs)
          cmake_path(ABSOLUTE_PATH s BASE_DIRECTORY ${dir} NORMALIZE OUTPUT_VARIABLE abs)
          cmake_path(IS_PREFIX CMAKE_SOURCE_DIR ${abs} NORMALIZE inside)
          if(inside)
            file(RELATIVE_PATH rs ${CMAKE_SOURCE_DIR} ${abs})
            string(APPEND lines "source ${t} ${rs}\n")
          endif()
        endforeach()
      endif()
      foreach(d IN LISTS deps)
        if(TARGET ${d} AND NOT d MATCHES "::")
          string(APPEND lines "dep ${t} ${d}\n")
        endif()
      endforeach()
    endforeach()
  endwhile()
  file(WRITE ${file} "${lines}")
endfunction()
