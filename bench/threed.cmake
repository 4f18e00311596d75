qvx_bench(threed_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/threed_bench.cpp DEPS plot)
