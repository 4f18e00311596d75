qvx_bench(bench_harvel_station SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/harvel_station_bench.cpp DEPS engine production)
