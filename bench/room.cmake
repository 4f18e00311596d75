qvx_bench(bench_room SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/room_bench.cpp DEPS room room_windows view engine settings)
