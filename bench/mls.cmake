qvx_bench(bench_mls SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/mls_bench.cpp DEPS dsp)
