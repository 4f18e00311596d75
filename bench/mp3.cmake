# libmpg123 on its own is the yardstick of the reader's MP3 path.
pkg_check_modules(BENCH_MPG123 REQUIRED IMPORTED_TARGET libmpg123)
qvx_bench(bench_mp3 SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/mp3_bench.cpp DEPS audio PkgConfig::BENCH_MPG123)
