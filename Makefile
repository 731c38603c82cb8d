# The two commands of the README are `make run` and `make test`; both install what they need.
BUILD    ?= build
SANITIZE ?= build-sanitize
FUZZ     ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS     ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps configure build run test package bench sanitize fuzz clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@scripts/run $(BUILD)

# Each test runs once: one that follows real time waits for what it checks, never for a set time.
test: build
	@scripts/test-env ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -LE bench

# A Debian package of the installed program in $(BUILD), checked by lintian (errors fail it).
package: build
	@rm -f $(BUILD)/quillaro_*.deb
	@cd $(BUILD) && cpack -G DEB >/dev/null
	@lintian --fail-on error $(BUILD)/quillaro_*.deb

bench: build
	@scripts/run-benchmarks $(BUILD)

sanitize: deps
	@cmake -S . -B $(SANITIZE) -G Ninja -DQUILLARO_SANITIZE=ON -DQUILLARO_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug >/dev/null
	@cmake --build $(SANITIZE) -j $(JOBS) --target library-tests
	@ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  QUILLARO_SCRATCH=$(abspath $(SANITIZE))/test-scratch scripts/test-env ctest --test-dir $(SANITIZE) --output-on-failure -j $(JOBS) -L library-tests

# The wire format's libFuzzer targets, built with clang under the sanitizers, FUZZ_SECONDS each.
fuzz: deps
	@CC=clang-14 CXX=clang++-14 cmake -S . -B $(FUZZ) -G Ninja -DQUILLARO_FUZZ=ON -DQUILLARO_BENCH=OFF >/dev/null
	@cmake --build $(FUZZ) -j $(JOBS) --target fuzzers
	@FUZZ_SECONDS=$(FUZZ_SECONDS) scripts/run-fuzzers $(FUZZ)

clean:
	rm -rf $(BUILD) $(SANITIZE) $(FUZZ)
