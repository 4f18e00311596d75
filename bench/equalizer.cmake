qvx_bench(bench_equalizer SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/equalizer_bench.cpp DEPS dsp_files)
