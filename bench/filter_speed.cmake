# The filter benchmarks time the analyser's own band path against liquid-dsp's filters.
find_library(QVX_LIQUID liquid REQUIRED)
qvx_bench(bench_filter_speed SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/filter_speed_bench.cpp DEPS logging ${QVX_LIQUID})
