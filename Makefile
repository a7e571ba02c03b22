# The two commands of the README: `make run` and `make test`. Everything else is a helper of theirs.
BUILD ?= build
JOBS ?= $(shell nproc)
# Warnings are errors where the project checks itself; in a build of one's own, with a compiler newer
# than ours, they stay warnings. `make test WERROR=OFF` tests without them.
WERROR ?= OFF
test test-sanitize fuzz: WERROR = ON

.PHONY: all deps build run test test-sanitize fuzz bench clean

all: build

deps:
	@bash scripts/deps.sh

build: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNIVARO_WERROR=$(WERROR) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@bash scripts/run.sh $(BUILD)/nivaro

# Every test, then every test again under AddressSanitizer and UndefinedBehaviorSanitizer.
test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory test-sanitize

test-sanitize: deps
	@cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNIVARO_SANITIZE=ON -DNIVARO_WERROR=$(WERROR) >/dev/null
	@cmake --build build-asan -j $(JOBS)
	@ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir build-asan --output-on-failure -j $(JOBS)

# Every fuzz target for FUZZTIME seconds (default 300) under the sanitizers.
fuzz: deps
	@WERROR=$(WERROR) bash scripts/fuzz.sh

# Figures only, never a failure; the largest log size is MAX (1M, 10M, 100M, 1G).
MAX ?= 1G
bench: deps
	@bash bench/bench.sh --max $(MAX)

clean:
	rm -rf $(BUILD) build-asan build-fuzz build-bench
