qvx_bench(bench_audio_pipe SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/audio_pipe_bench.cpp DEPS remote)
