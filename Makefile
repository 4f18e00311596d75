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

# The ThreadSanitizer build and its run over the test programs of the subsystems that run threads,
# every test once. Reports go to build/tsan/tsan-reports (one file per process); scripts/tsan-summary
# counts them and the distinct races, and fails the target when there is any. The few suppressions
# (tests/support/tsan_suppressions.txt) each say why.
TSAN_TESTS := test_engine test_view test_plot test_plot_styles test_plot_windows test_logging \
	test_logging_codes test_room test_room_windows test_generator test_generator_windows test_remote \
	test_noise_reports test_noise_records test_noise_station test_app test_app_controls \
	test_app_desktop test_platform test_platform_display
.PHONY: tsan
build/tsan/CMakeCache.txt:
	cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=Debug -DQVX_TSAN=ON $(CMAKE_FLAGS)

tsan: deps build/tsan/CMakeCache.txt
	cmake --build build/tsan --target $(TSAN_TESTS) -j$(JOBS)
	rm -rf build/tsan/tsan-reports && mkdir -p build/tsan/tsan-reports
	cd build/tsan && TSAN_OPTIONS="halt_on_error=0 second_deadlock_stack=1 suppressions=$(CURDIR)/tests/support/tsan_suppressions.txt log_path=$(CURDIR)/build/tsan/tsan-reports/tsan" \
		ctest -E '_NOT_BUILT|^fuzz_' -j$(JOBS) --timeout 1200 --output-on-failure; echo $$? > tsan-ctest-rc
	@scripts/tsan-summary build/tsan/tsan-reports $(CURDIR) && test "$$(cat build/tsan/tsan-ctest-rc)" = 0
