qvx_bench(bench_spectrogram SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/spectrogram_bench.cpp DEPS dsp_spectrogram)
