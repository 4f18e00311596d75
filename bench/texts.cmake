qvx_bench(bench_texts SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/texts_bench.cpp DEPS texts)
