qvx_bench(bench_psychoacoustics SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/psychoacoustics_bench.cpp DEPS psychoacoustics)
