qvx_bench(bench_psychoacoustics SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/psychoacoustics_bench.cpp DEPS psychoacoustics)
qvx_bench(bench_tonality SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tonality_bench.cpp DEPS psychoacoustics)
