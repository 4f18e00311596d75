qvx_bench(bench_view_refresh SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/view_refresh_bench.cpp
          DEPS view engine settings plot platform_framework platform_system)
