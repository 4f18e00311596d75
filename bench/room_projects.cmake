qvx_bench(bench_room_projects SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/room_projects_bench.cpp DEPS room_projects audio)
