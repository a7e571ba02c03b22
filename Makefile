# The two commands of the README: `make run` and `make test`; `make deb` makes the Debian package.
# Everything else is a helper of theirs. Only run, test, fuzz, deb and bench install packages (as root).
BUILD ?= build
RELEASE ?= build-release
JOBS ?= $(shell nproc)
# Warnings are errors where the project checks itself; in a build of one's own, with a compiler newer
# than ours, they stay warnings. `make test WERROR=OFF` tests without them.
WERROR ?= OFF
test test-sanitize fuzz: WERROR = ON

.PHONY: all build run test test-sanitize fuzz deb bench clean

all: build

# With what the machine has: it installs nothing.
build:
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNIVARO_WERROR=$(WERROR) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run:
	@bash scripts/deps.sh run
	@$(MAKE) --no-print-directory build WERROR=$(WERROR)
	@bash scripts/run.sh $(BUILD)/nivaro

# Every test, then every test again under AddressSanitizer and UndefinedBehaviorSanitizer.
test:
	@bash scripts/deps.sh test
	@$(MAKE) --no-print-directory build WERROR=$(WERROR)
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory test-sanitize WERROR=$(WERROR)

test-sanitize:
	@bash scripts/deps.sh test
	@cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNIVARO_SANITIZE=ON -DNIVARO_WERROR=$(WERROR) >/dev/null
	@cmake --build build-asan -j $(JOBS)
	@ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir build-asan --output-on-failure -j $(JOBS)

# Every fuzz target for FUZZTIME seconds (default 300) under the sanitizers.
fuzz:
	@bash scripts/deps.sh fuzz
	@WERROR=$(WERROR) bash scripts/fuzz.sh

# The packager's build, optimised (Release), in $(RELEASE), and from it nivaro_<version>_<arch>.deb:
# the program, its manual page and the example node, with the libraries it needs as dependencies.
deb:
	@bash scripts/deps.sh deb
	@cmake -S . -B $(RELEASE) -G Ninja -DCMAKE_BUILD_TYPE=Release -DNIVARO_WERROR=$(WERROR) >/dev/null
	@cmake --build $(RELEASE) -j $(JOBS)
	@rm -f $(RELEASE)/nivaro_*.deb
	@cd $(RELEASE) && cpack -G DEB >/dev/null
	@ls -1 $(RELEASE)/nivaro_*.deb

# Figures only, never a failure; the largest log size is MAX (1M, 10M, 100M, 1G).
MAX ?= 1G
bench:
	@bash scripts/deps.sh bench
	@bash bench/bench.sh --max $(MAX)

clean:
	rm -rf $(BUILD) build-asan build-fuzz build-bench $(RELEASE) build-release-clang
