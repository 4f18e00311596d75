qvx_bench(bench_plot SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/plot_bench.cpp DEPS plot)
