qvx_bench(bench_stipa SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/stipa_bench.cpp DEPS room)
