# The two commands: `make run` starts the game, `make test` runs every test. Both install what is
# missing first (scripts/install-deps, each target only the group it needs) and build.
BUILD ?= build
BUILD_ASAN ?= build-asan
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# Our own builds treat warnings as errors; a plain `cmake` configure (a packager's, a player's) does not.
DEV_FLAGS = -DPLUFFEL_WERROR=ON
# Each target turns on the parts of $(BUILD) it needs; the others stay as an earlier configure left
# them, and a first configure leaves them off, so `make run` needs no test tools.
first_configure_off = $(if $(wildcard $(BUILD)/CMakeCache.txt),,$(foreach part,$(1),-DPLUFFEL_$(part)=OFF))

.PHONY: all deps deps-test deps-bench build build-game run test check-format test-sanitized test-threads clean

all: build

deps:
	@scripts/install-deps run
deps-test:
	@scripts/install-deps test
deps-bench:
	@scripts/install-deps bench

# Everything, tests and benchmarks included.
build: deps-test
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLUFFEL_TESTS=ON -DPLUFFEL_BENCH=ON \
		$(DEV_FLAGS) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

build-game: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(call first_configure_off,TESTS BENCH) \
		$(DEV_FLAGS) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target pluffel

run: build-game
	$(BUILD)/src/pluffel

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory test-sanitized
	@$(MAKE) --no-print-directory test-threads
	@$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=10
	@$(MAKE) --no-print-directory check-format

# Every C++ file git tracks, against .clang-format (`clang-format -i FILE` puts one right).
check-format: deps-test
	@git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror

# The unit tests and the end-to-end tests labelled `sanitized` again, under AddressSanitizer and
# UndefinedBehaviorSanitizer.
test-sanitized: deps-test
	@cmake -S . -B $(BUILD_ASAN) -DCMAKE_BUILD_TYPE=Debug -DPLUFFEL_SANITIZE=address,undefined $(DEV_FLAGS) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD_ASAN) -j $(JOBS)
	ctest --test-dir $(BUILD_ASAN) --output-on-failure -j $(JOBS) -L 'unit|sanitized'

# The tests labelled `threads` (the media tests, tests/unit/CMakeLists.txt) under ThreadSanitizer, with
# the audio thread rendering while the window thread plays, stops and rewinds, and the sound font
# loading on a thread of its own.
BUILD_TSAN ?= build-tsan
test-threads: deps-test
	@cmake -S . -B $(BUILD_TSAN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLUFFEL_SANITIZE=thread $(DEV_FLAGS) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD_TSAN) -j $(JOBS) --target media_unit_tests
	TSAN_OPTIONS=halt_on_error=1 ctest --test-dir $(BUILD_TSAN) --output-on-failure --no-tests=error -j $(JOBS) -L threads

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_TSAN) $(BUILD_FUZZ) $(BUILD_PACKAGE)

# `make package` builds the Debian package $(BUILD_PACKAGE)/pluffel_<version>_<arch>.deb as a packager
# does: a configure of its own with Debian's hardening flags, no tests (cmake/build_package.cmake).
# `make install` installs into $(PREFIX) (and honours DESTDIR).
PREFIX ?= /usr/local
BUILD_PACKAGE ?= build-package
.PHONY: package install

package:
	@scripts/install-deps package
	cmake -DSOURCE_DIR=$(CURDIR) -DBUILD_DIR=$(abspath $(BUILD_PACKAGE)) -DOUTPUT_DIR=$(abspath $(BUILD_PACKAGE)) \
		-DJOBS=$(JOBS) -P cmake/build_package.cmake

install: build-game
	@cmake --build $(BUILD) -j $(JOBS)
	cmake --install $(BUILD) --prefix $(PREFIX)

# Fuzzes the MIDI file reader for FUZZ_SECONDS; what it finds lands in $(BUILD_FUZZ)/crash-*.
BUILD_FUZZ ?= build-fuzz
FUZZ_SECONDS ?= 120
.PHONY: fuzz fuzz-build
fuzz-build: deps-test
	@CXX=clang++ cmake -S . -B $(BUILD_FUZZ) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLUFFEL_FUZZ=ON -DPLUFFEL_TESTS=OFF -DPLUFFEL_SANITIZE=address,undefined $(DEV_FLAGS) >/dev/null
	@cmake --build $(BUILD_FUZZ) -j $(JOBS) --target midi_file_fuzz
fuzz: fuzz-build
	@mkdir -p $(BUILD_FUZZ)/corpus
	$(BUILD_FUZZ)/tests/fuzz/midi_file_fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=8192 \
		-artifact_prefix=$(BUILD_FUZZ)/ $(BUILD_FUZZ)/corpus tests/fuzz/corpus/midi

# `make bench` measures the game against the floor program (bench/), each run on its own Xvfb, BENCH_RUNS
# runs of each (about 65 s a run of both), then both at once pressed in turn (about four minutes); the
# table goes to the screen and to $(BUILD)/bench/results.txt, with $(BUILD)/bench/results.csv,
# $(BUILD)/bench/presses.csv and $(BUILD)/bench/tick_periods.png beside it. BENCH_FLAGS takes more
# options, e.g. --profile $(BUILD)/bench/profile for perf recordings of one more run of each.
BENCH_RUNS ?= 5
BENCH_FLAGS ?=
.PHONY: bench
bench: deps-bench
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLUFFEL_BENCH=ON $(call first_configure_off,TESTS) \
		$(DEV_FLAGS) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target pluffel_bench
	$(BUILD)/bench/pluffel_bench --game $(BUILD)/bench/root/bin/pluffel --floor $(BUILD)/bench/pluffel_floor \
		--bare $(BUILD)/bench/pluffel_bare_window \
		--face resources/face_normal.bmp --hit-face resources/face_hit.bmp --out $(BUILD)/bench --runs $(BENCH_RUNS) $(BENCH_FLAGS)
	$(BUILD)/bench/pluffel_font_bench
	$(BUILD)/bench/pluffel_wayland_bench $(BUILD)/bench/root/bin/pluffel $(BENCH_RUNS)
