qvx_bench(bench_desktop_present SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/desktop_present_bench.cpp
          DEPS view engine settings plot platform_display platform_framework platform_graphics platform_system PkgConfig::QVX_GTK3)
target_include_directories(bench_desktop_present PRIVATE ${CMAKE_SOURCE_DIR})
