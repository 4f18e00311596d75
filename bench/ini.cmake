qvx_bench(bench_ini SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ini_bench.cpp DEPS common)
