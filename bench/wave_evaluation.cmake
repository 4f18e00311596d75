qvx_bench(bench_wave_evaluation SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/wave_evaluation_bench.cpp DEPS file_evaluation platform
  psychoacoustics audio common)
