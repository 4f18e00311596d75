qvx_bench(bench_iir SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/iir_bench.cpp DEPS logging)
