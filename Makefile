# Quick start: `make demo` runs cvsim on a bundled deck, `make test` runs every test.
JOBS ?= $(shell nproc)
CMAKE ?= cmake

.PHONY: all release double test asan demo bench fuzz format clean accuracy study

all: release

release:
	$(CMAKE) -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DCVSIM_TESTS=OFF
	$(CMAKE) --build build/release -j $(JOBS)

# The same program with every model quantity in double precision: build/double/cvsim.
double:
	$(CMAKE) -S . -B build/double -DCMAKE_BUILD_TYPE=Release -DCVSIM_TESTS=OFF -DCVSIM_REAL=double
	$(CMAKE) --build build/double -j $(JOBS)

# Tests build with assertions on (array bounds checks live there). The test tree builds the
# double core too: the physics tests and the golden layout checks run on both builds.
test:
	$(CMAKE) -S . -B build/test -DCMAKE_BUILD_TYPE=Debug
	$(CMAKE) --build build/test -j $(JOBS)
	ctest --test-dir build/test --output-on-failure -j $(JOBS)

asan:
	$(CMAKE) -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DCVSIM_SANITIZE=ON
	$(CMAKE) --build build/asan -j $(JOBS)
	ctest --test-dir build/asan --output-on-failure -j $(JOBS)

demo: release
	rm -rf build/demo && mkdir -p build/demo
	cp examples/three-node.deck build/demo/
	touch build/demo/cv.out
	cd build/demo && ../release/cvsim < ../../examples/three-node.answers
	@echo "--- build/demo/cv.out holds the model report and the step reports"

bench:
	$(CMAKE) -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DCVSIM_TESTS=OFF -DCVSIM_BENCH=ON
	$(CMAKE) --build build/bench -j $(JOBS)
	$(CMAKE) --build build/bench --target run_bench

# The libFuzzer targets (tests/fuzz), built with clang, address and undefined-behaviour
# sanitizers; each runs for FUZZ_SECONDS.
FUZZ_SECONDS ?= 60
fuzz:
	$(CMAKE) -S . -B build/fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCVSIM_TESTS=OFF -DCVSIM_FUZZ=ON
	$(CMAKE) --build build/fuzz -j $(JOBS) --target fuzz_list_reader fuzz_cvi
	bash tests/fuzz/run.sh build/fuzz $(FUZZ_SECONDS)

format:
	clang-format -i $$(git ls-files '*.h' '*.cc')

clean:
	rm -rf build

# Regenerates docs/properties.md from the property fits and the bundled steam-table values.
accuracy:
	$(CMAKE) -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DCVSIM_TESTS=OFF
	$(CMAKE) --build build/release -j $(JOBS) --target property_accuracy
	build/release/property_accuracy tools/steam_tables.csv > docs/properties.md

# The numerics study on both builds, side by side: rewrites the measured tables of
# docs/numerics.md (about a minute). SECTIONS="null-transients mass" runs those only; the
# other tables stay as they are. The names: build/release/numerics_study --help.
SECTIONS ?=
study: release double
	mkdir -p build/study
	build/release/numerics_study $(SECTIONS) > build/study/single.tsv
	build/double/numerics_study $(SECTIONS) > build/study/double.tsv
	build/release/numerics_study --page docs/numerics.md build/study/single.tsv build/study/double.tsv
