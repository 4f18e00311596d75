qvx_bench(bench_wave SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/wave_bench.cpp DEPS audio)
