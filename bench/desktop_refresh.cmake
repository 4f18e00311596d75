# The real program on a desktop of its own, as the desktop suite runs it (tests/app/desktop_suite), with
# the suite's session and link; its processor time and the X server's are read from /proc.
find_package(GTest REQUIRED)
pkg_check_modules(QVX_BENCH_X11 REQUIRED IMPORTED_TARGET x11)
set(suite ${CMAKE_SOURCE_DIR}/tests/app/desktop_suite)
qvx_bench(bench_desktop_refresh SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/desktop_refresh_bench.cpp
          ${suite}/desktop_session.cpp ${suite}/band_plot_on_screen.cpp ${suite}/played_signal.cpp
          ${suite}/program_link.cpp ${CMAKE_SOURCE_DIR}/tests/app/desktop/close_request.cpp
          ${CMAKE_SOURCE_DIR}/tests/app/desktop/window_stack.cpp
          DEPS remote common platform PkgConfig::QVX_GTK3 PkgConfig::QVX_BENCH_X11 GTest::gtest)
target_include_directories(bench_desktop_refresh PRIVATE ${CMAKE_SOURCE_DIR})
add_dependencies(bench_desktop_refresh vexmora)
# The paths the suite's files read (tests/support/build_paths.h), defined here as the test build does.
set(paths_source ${CMAKE_CURRENT_BINARY_DIR}/desktop_refresh_paths.cpp)
file(GENERATE OUTPUT ${paths_source} CONTENT "#include \"tests/support/build_paths.h\"
const char* const kSourceDir = \"${CMAKE_SOURCE_DIR}\";
const char* const kVexmoraProgram = \"$<TARGET_FILE:vexmora>\";
const char* const kDesktopShotsFolder = \"${CMAKE_CURRENT_BINARY_DIR}/shots\";
")
target_sources(bench_desktop_refresh PRIVATE ${paths_source})
