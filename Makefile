# Quick start: `make demo` and `make test`. Both install what they need first.
JOBS ?= $(shell nproc)
# Two clones with the same flags share ccache entries (CI builds a fresh clone beside the session's).
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := true
CMAKE_FLAGS ?=

.PHONY: all deps test demo bench build clean

all: build

deps:
	@scripts/install-deps

build/test/CMakeCache.txt:
	cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DQVX_SANITIZE=ON -DQVX_WERROR=ON $(CMAKE_FLAGS)

build/release/CMakeCache.txt:
	cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-O2 -DQVX_BENCH=ON $(CMAKE_FLAGS)

test: deps build/test/CMakeCache.txt
	cmake --build build/test -j$(JOBS)
	cd build/test && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j$(JOBS) --timeout 600
	@scripts/run-fuzz build/test

build: deps build/release/CMakeCache.txt
	cmake --build build/release -j$(JOBS)

demo: build
	@scripts/demo build/release

bench: build
	@for b in $$(cat build/release/bench_list.txt | tr ';' ' '); do echo "== $$b"; build/release/bin/$$b || exit 1; done

clean:
	rm -rf build
