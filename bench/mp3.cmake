qvx_bench(bench_mp3 SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/mp3_bench.cpp DEPS audio)
