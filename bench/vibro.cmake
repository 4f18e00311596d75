qvx_bench(bench_vibro SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/vibro_bench.cpp DEPS audio)
