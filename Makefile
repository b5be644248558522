# SPDX-License-Identifier: MIT
# The two first commands on a fresh machine: `make run` and `make test`.
JOBS ?= $(shell nproc)

.PHONY: run run-graphics test test-sanitize build deps deps-build bench clean fuzz-loader fuzz-abc package web serve-web

# `make run` and `make run-graphics` install only what building needs and
# build only their own program. A first configure leaves out the tests, which
# need packages building does not; `make test` turns them on, and later runs
# keep what the build folder has.
RELEASE_CONFIGURE = cmake --preset release >/dev/null $(if $(wildcard build/release/CMakeCache.txt),,-DBUILD_TESTING=OFF)

run: deps-build
	$(RELEASE_CONFIGURE)
	cmake --build --preset release -j $(JOBS) --target staverly-text
	./build/release/staverly-text

run-graphics: deps-build
	$(RELEASE_CONFIGURE)
	cmake --build --preset release -j $(JOBS) --target staverly-graphics
	./build/release/staverly-graphics

test: build web
	ctest --preset release -j $(JOBS)

test-sanitize: deps
	cmake --preset sanitize >/dev/null
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)

build: deps
	cmake --preset release >/dev/null -DBUILD_TESTING=ON
	cmake --build --preset release -j $(JOBS)

deps:
	@scripts/install-deps

deps-build:
	@scripts/install-deps --build-only

# The editor on a web page, in build/web/ (emscripten); serve-web serves
# that folder on this machine alone, at the address it prints.
WEB_PORT ?= 8024
web: deps
	cmake --preset web >/dev/null
	cmake --build --preset web -j $(JOBS)

serve-web: web
	@echo "Staverly in the browser: http://127.0.0.1:$(WEB_PORT)/ (Ctrl-C stops it)"
	python3 -m http.server --bind 127.0.0.1 --directory build/web $(WEB_PORT)

# The Debian package staverly_VERSION_ARCH.deb, here, built with the flags
# Debian builds its own packages with (dpkg-buildflags), all hardening on.
package: export DEB_BUILD_MAINT_OPTIONS = hardening=+all
package: deps-build
	cmake --preset package >/dev/null \
	  -DCMAKE_CXX_FLAGS="$$(dpkg-buildflags --get CXXFLAGS) $$(dpkg-buildflags --get CPPFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$(dpkg-buildflags --get LDFLAGS)"
	cmake --build --preset package -j $(JOBS)
	rm -f build/package/staverly_*.deb
	cd build/package && cpack
	rm -f staverly_*.deb
	cp build/package/staverly_*.deb .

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

# The ABC reader alone under libFuzzer, seeded with tests/fuzz/corpus/abc and
# the words of tests/fuzz/abc.dict; an input read for more than ten seconds
# is a finding too. Inputs it finds go to build/fuzz/abc-corpus, faults to
# build/fuzz/abc-findings.
fuzz-abc: deps
	@command -v clang++ >/dev/null || { echo "fuzz-abc needs clang++ (apt-get install clang)"; exit 1; }
	CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTAVERLY_SANITIZE=ON -DSTAVERLY_FUZZ=ON >/dev/null
	cmake --build build/fuzz --target abc-fuzz -j $(JOBS)
	mkdir -p build/fuzz/abc-corpus build/fuzz/abc-findings
	build/fuzz/abc-fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=4000 -timeout=10 -print_final_stats=1 \
	  -dict=tests/fuzz/abc.dict -artifact_prefix=build/fuzz/abc-findings/ build/fuzz/abc-corpus tests/fuzz/corpus/abc

bench: build
	bench/run

clean:
	rm -rf build
