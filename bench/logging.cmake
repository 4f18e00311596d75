qvx_bench(bench_logger_analyser SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/logger_analyser_bench.cpp DEPS logging)
qvx_bench(bench_logger_evaluation SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/logger_evaluation_bench.cpp DEPS logging noise_records)
qvx_bench(bench_logger_soak SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/logger_soak_bench.cpp DEPS logging common platform)
qvx_bench(bench_longterm_database SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/longterm_database_bench.cpp DEPS logging common platform)
