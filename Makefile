# The two commands: `make run` starts the game, `make test` runs every test. Both install what is
# missing first (scripts/install-deps) and build.
BUILD ?= build
BUILD_ASAN ?= build-asan
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# Our own builds treat warnings as errors; a plain `cmake` configure (a packager's, a player's) does not.
DEV_FLAGS = -DPLUFFEL_WERROR=ON

.PHONY: all deps build run test test-sanitized test-threads clean

all: build

deps:
	@scripts/install-deps

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(DEV_FLAGS) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/src/pluffel

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory test-sanitized
	@$(MAKE) --no-print-directory test-threads
	@$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=10

# The unit tests and one end-to-end game again, under AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitized: deps
	@cmake -S . -B $(BUILD_ASAN) -DCMAKE_BUILD_TYPE=Debug -DPLUFFEL_SANITIZE=address,undefined $(DEV_FLAGS) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD_ASAN) -j $(JOBS)
	ctest --test-dir $(BUILD_ASAN) --output-on-failure -j $(JOBS) -L 'unit|sanitized'

# The media tests under ThreadSanitizer, with the audio thread rendering while the window thread
# plays, stops and rewinds.
BUILD_TSAN ?= build-tsan
MEDIA_TESTS = MediaPlayerTest.*:*NotifyRulesTest.*:*OpenFailureTest.*:*SequencerExtensionTest.*:*SilentOutputTest.*:*MusicFileReplaced.*
test-threads: deps
	@cmake -S . -B $(BUILD_TSAN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLUFFEL_SANITIZE=thread $(DEV_FLAGS) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD_TSAN) -j $(JOBS) --target unit_tests
	cd $(BUILD_TSAN)/tests/unit && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy TSAN_OPTIONS=halt_on_error=1 \
		./unit_tests --gtest_filter='$(MEDIA_TESTS)'

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_TSAN) $(BUILD_FUZZ)

# `make package` builds the Debian package $(BUILD)/pluffel_<version>_<arch>.deb; `make install`
# installs into $(PREFIX) (and honours DESTDIR).
PREFIX ?= /usr/local
.PHONY: package install

package: build
	cd $(BUILD) && cpack

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# Fuzzes the MIDI file reader for FUZZ_SECONDS; what it finds lands in $(BUILD_FUZZ)/crash-*.
BUILD_FUZZ ?= build-fuzz
FUZZ_SECONDS ?= 120
.PHONY: fuzz fuzz-build
fuzz-build: deps
	@CXX=clang++ cmake -S . -B $(BUILD_FUZZ) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLUFFEL_FUZZ=ON -DPLUFFEL_TESTS=OFF -DPLUFFEL_SANITIZE=address,undefined $(DEV_FLAGS) >/dev/null
	@cmake --build $(BUILD_FUZZ) -j $(JOBS) --target midi_file_fuzz
fuzz: fuzz-build
	@mkdir -p $(BUILD_FUZZ)/corpus
	$(BUILD_FUZZ)/tests/fuzz/midi_file_fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=8192 \
		-artifact_prefix=$(BUILD_FUZZ)/ $(BUILD_FUZZ)/corpus tests/fuzz/corpus/midi

# `make bench` measures the game against the floor program (bench/), each run on its own Xvfb, BENCH_RUNS
# runs of each (about 65 s a run of both); the table goes to the screen and to $(BUILD)/bench/results.txt,
# with $(BUILD)/bench/results.csv and $(BUILD)/bench/tick_periods.png beside it. BENCH_FLAGS takes more
# options, e.g. --profile $(BUILD)/bench/profile for perf recordings of one more run of each.
BENCH_RUNS ?= 5
BENCH_FLAGS ?=
.PHONY: bench
bench: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(DEV_FLAGS) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target pluffel_bench
	$(BUILD)/bench/pluffel_bench --game $(BUILD)/bench/root/bin/pluffel --floor $(BUILD)/bench/pluffel_floor \
		--face resources/face_normal.bmp --out $(BUILD)/bench --runs $(BENCH_RUNS) $(BENCH_FLAGS)
