qvx_bench(bench_file_analyser SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/file_analyser_bench.cpp DEPS file_evaluation audio
  common)
