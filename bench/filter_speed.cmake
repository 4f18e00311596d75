qvx_bench(bench_filter_speed SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/filter_speed_bench.cpp DEPS dsp)
