# Quick start: `make demo` and `make test`. Both install what they need first.
JOBS ?= $(shell nproc)
# Two clones with the same flags share ccache entries (CI builds a fresh clone beside the session's).
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := true
# The test programs' precompiled headers: ccache takes them as the compiler does.
export CCACHE_SLOPPINESS := pch_defines,time_macros,include_file_mtime,include_file_ctime
CMAKE_FLAGS ?=
# Ninja when it is there (scripts/install-deps installs it): it starts a build step sooner than make
# and keeps the log of every step's time that scripts/ci-budget reads.
GENERATOR := $(if $(shell command -v ninja 2>/dev/null),-G Ninja,)
BUDGET := scripts/ci-budget
# Every build folder builds only what it runs: the programs and their libraries, plus the tests
# (build/test), the fuzz targets (build/fuzz) or the benchmarks (build/bench).
RELEASE := -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-O2

.PHONY: all deps test demo bench build fuzz clean

all: build

deps:
	@scripts/install-deps

# The sanitized test build: configure, build, every test once (scripts/run-tests), the fuzz targets
# for a few seconds each; scripts/ci-budget prints what each phase cost.
test: deps
	@$(BUDGET) reset build/test
	@[ -f build/test/CMakeCache.txt ] || $(BUDGET) phase configure build/test -- \
	  cmake $(GENERATOR) -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DQVX_SANITIZE=ON -DQVX_WERROR=ON $(CMAKE_FLAGS)
	@$(BUDGET) phase build build/test -- cmake --build build/test -j$(JOBS)
	@$(BUDGET) phase tests build/test -- env JOBS=$(JOBS) scripts/run-tests build/test
	@$(BUDGET) phase fuzz build/test -- env QVX_FUZZ_BUDGET=120 QVX_FUZZ_JOBS=$(JOBS) scripts/run-fuzz build/test

build/release/CMakeCache.txt:
	cmake $(GENERATOR) -S . -B build/release $(RELEASE) -DQVX_TESTS=OFF $(CMAKE_FLAGS)

build: deps build/release/CMakeCache.txt
	cmake --build build/release -j$(JOBS)

demo: build
	@scripts/demo build/release

build/bench/CMakeCache.txt:
	cmake $(GENERATOR) -S . -B build/bench $(RELEASE) -DQVX_TESTS=OFF -DQVX_BENCH=ON $(CMAKE_FLAGS)

bench: deps build/bench/CMakeCache.txt
	cmake --build build/bench -j$(JOBS)
	@for b in $$(cat build/bench/bench_list.txt | tr ';' ' '); do echo "== $$b"; build/bench/bin/$$b || exit 1; done

# The fuzzing build: clang, every library instrumented for libFuzzer, with ASan and UBSan.
build/fuzz/CMakeCache.txt:
	CC=clang CXX=clang++ cmake $(GENERATOR) -S . -B build/fuzz -DCMAKE_BUILD_TYPE=Debug -DQVX_SANITIZE=ON -DQVX_FUZZ=ON $(CMAKE_FLAGS)

# Long coverage-guided runs: QVX_FUZZ_SECONDS per target (300 by default), QVX_FUZZ_JOBS at once; an
# input that makes a target fail is minimised and added to its corpus (scripts/run-fuzz).
fuzz: deps build/fuzz/CMakeCache.txt
	cmake --build build/fuzz --target fuzz_targets -j$(JOBS)
	@QVX_FUZZ_SECONDS=$${QVX_FUZZ_SECONDS:-300} QVX_FUZZ_KEEP=1 scripts/run-fuzz build/fuzz

clean:
	rm -rf build

# The ThreadSanitizer build and its run over the test programs of the subsystems that run threads,
# every test once. Reports go to build/tsan/tsan-reports (one file per process); scripts/tsan-summary
# counts them and the distinct races, and fails the target when there is any. The few suppressions
# (tests/support/tsan_suppressions.txt) each say why. The desktop journeys run the program under the
# checker too, one at a time (about 25 s each).
TSAN_TESTS := test_engine test_audio test_view test_plot test_plot_styles test_plot_windows test_logging \
	test_logging_codes test_room test_room_windows test_generator test_generator_windows test_remote \
	test_noise_reports test_noise_records test_noise_station test_app test_app_controls \
	test_app_desktop test_app_desktop_suite test_platform test_platform_display
.PHONY: tsan
build/tsan/CMakeCache.txt:
	cmake $(GENERATOR) -S . -B build/tsan -DCMAKE_BUILD_TYPE=Debug -DQVX_TSAN=ON $(CMAKE_FLAGS)

tsan: deps build/tsan/CMakeCache.txt
	cmake --build build/tsan --target $(TSAN_TESTS) -j$(JOBS)
	rm -rf build/tsan/tsan-reports && mkdir -p build/tsan/tsan-reports
	cd build/tsan && TSAN_OPTIONS="halt_on_error=0 second_deadlock_stack=1 suppressions=$(CURDIR)/tests/support/tsan_suppressions.txt log_path=$(CURDIR)/build/tsan/tsan-reports/tsan" \
		ctest -E '_NOT_BUILT|^fuzz_' -j$(JOBS) --timeout 1200 --output-on-failure; echo $$? > tsan-ctest-rc
	@scripts/tsan-summary build/tsan/tsan-reports $(CURDIR) && test "$$(cat build/tsan/tsan-ctest-rc)" = 0
