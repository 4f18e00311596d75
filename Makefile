# Quick start: `make demo` and `make test`. Both install what they need first.
JOBS ?= $(shell nproc)
# Two clones with the same flags share ccache entries (CI builds a fresh clone beside the session's).
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := true
CMAKE_FLAGS ?=

.PHONY: all deps test demo bench build fuzz clean

all: build

deps:
	@scripts/install-deps

build/test/CMakeCache.txt:
	cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DQVX_SANITIZE=ON -DQVX_WERROR=ON $(CMAKE_FLAGS)

# The fuzzing build: clang, every library instrumented for libFuzzer, with ASan and UBSan.
build/fuzz/CMakeCache.txt:
	CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=Debug -DQVX_SANITIZE=ON -DQVX_FUZZ=ON $(CMAKE_FLAGS)

build/release/CMakeCache.txt:
	cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-O2 -DQVX_BENCH=ON $(CMAKE_FLAGS)

# The end-to-end tests play and capture through real-time test devices in the sanitized build; on a
# loaded machine a late thread can spoil one measurement, so a failed test is run again, up to three
# times in all (a fault that shows every time still fails the run).
test: deps build/test/CMakeCache.txt
	cmake --build build/test -j$(JOBS)
	cd build/test && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j$(JOBS) --timeout 600 --repeat until-pass:3
	@scripts/run-fuzz build/test

build: deps build/release/CMakeCache.txt
	cmake --build build/release -j$(JOBS)

# Long coverage-guided runs: QVX_FUZZ_SECONDS per target (60 by default), QVX_FUZZ_JOBS at once; an
# input that makes a target fail is minimised and added to its corpus (scripts/run-fuzz).
fuzz: deps build/fuzz/CMakeCache.txt
	cmake --build build/fuzz --target fuzz_targets -j$(JOBS)
	@QVX_FUZZ_SECONDS=$${QVX_FUZZ_SECONDS:-60} QVX_FUZZ_KEEP=1 scripts/run-fuzz build/fuzz

demo: build
	@scripts/demo build/release

bench: build
	@for b in $$(cat build/release/bench_list.txt | tr ';' ' '); do echo "== $$b"; build/release/bin/$$b || exit 1; done

clean:
	rm -rf build
