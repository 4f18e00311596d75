qvx_bench(bench_fastlog SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fastlog_bench.cpp DEPS common)
