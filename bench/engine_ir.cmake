qvx_bench(bench_engine_ir SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/engine_ir_bench.cpp DEPS engine dsp settings)
