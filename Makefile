# The two commands of the README: `make run` and `make test`. Everything else is a helper of theirs.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps build run test bench clean

all: build

deps:
	@bash scripts/deps.sh

build: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@bash scripts/run.sh $(BUILD)/nivaro

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Figures only, never a failure; the largest log size is MAX (1M, 10M, 100M, 1G).
MAX ?= 1G
bench: deps
	@bash bench/bench.sh --max $(MAX)

clean:
	rm -rf $(BUILD)
