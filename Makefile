# The two first commands on a fresh machine: `make run` and `make test`.
JOBS ?= $(shell nproc)

.PHONY: run run-graphics test test-sanitize build deps bench clean

run: build
	./build/release/staverly-text

run-graphics: build
	./build/release/staverly-graphics

test: build
	ctest --preset release -j $(JOBS)

test-sanitize: deps
	cmake --preset sanitize >/dev/null
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)

build: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

deps:
	@scripts/install-deps

bench: build
	bench/run

clean:
	rm -rf build
