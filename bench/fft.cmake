# FFTW is linked into this benchmark only, as the yardstick for our own transforms.
find_package(PkgConfig REQUIRED)
pkg_check_modules(FFTW3F REQUIRED IMPORTED_TARGET fftw3f)
qvx_bench(bench_fft SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fft_bench.cpp DEPS dsp PkgConfig::FFTW3F)
qvx_bench(bench_smoothing SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/smoothing_bench.cpp DEPS dsp)
