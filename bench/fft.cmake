qvx_bench(bench_fft SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fft_bench.cpp DEPS dsp PkgConfig::FFTW3F)
qvx_bench(bench_smoothing SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/smoothing_bench.cpp DEPS dsp)
