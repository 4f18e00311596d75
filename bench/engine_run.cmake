qvx_bench(bench_engine_run SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/engine_run_bench.cpp DEPS app engine)
