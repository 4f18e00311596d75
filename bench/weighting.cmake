qvx_bench(bench_weighting SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/weighting_bench.cpp DEPS dsp)
