qvx_bench(bench_engine_chain SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/engine_chain_bench.cpp DEPS engine)
