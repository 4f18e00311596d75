# The engine's 64-channel figures are taken with the channel analysers start-up installs (app/).
qvx_bench(bench_engine_chain SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/engine_chain_bench.cpp DEPS app engine PkgConfig::FFTW3F)
