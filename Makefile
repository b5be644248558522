# The two first commands on a fresh machine: `make run` and `make test`.
JOBS ?= $(shell nproc)

.PHONY: run run-graphics test test-sanitize build deps bench clean fuzz-loader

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

# The song loader, the MIDI reader and the PLAY string reader under libFuzzer
# (clang), seeded with tests/fuzz/corpus/loader;
# inputs it finds go to build/fuzz/loader-corpus, faults to build/fuzz/loader-findings.
FUZZ_SECONDS ?= 300
fuzz-loader: deps
	@command -v clang++ >/dev/null || { echo "fuzz-loader needs clang++ (apt-get install clang)"; exit 1; }
	CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTAVERLY_SANITIZE=ON -DSTAVERLY_FUZZ=ON >/dev/null
	cmake --build build/fuzz --target loader-fuzz -j $(JOBS)
	mkdir -p build/fuzz/loader-corpus build/fuzz/loader-findings
	build/fuzz/loader-fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=20000 -print_final_stats=1 \
	  -artifact_prefix=build/fuzz/loader-findings/ build/fuzz/loader-corpus tests/fuzz/corpus/loader

bench: build
	bench/run

clean:
	rm -rf build
