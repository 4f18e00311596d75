qvx_bench(bench_gdi SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/gdi_bench.cpp DEPS platform)
