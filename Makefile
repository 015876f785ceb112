# Thin wrapper over the CMake presets. The two set-up commands are `make play` and `make test`.
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: play test bench fuzz deps build-% clean format

deps:
	@tools/install-deps.sh

build-%: deps
	@cmake --preset $* >/dev/null
	@cmake --build --preset $* -j $(JOBS)

play: build-release
	./build/release/pawnfall $(ARGS)

test: build-release build-asan
	ctest --preset release
	ctest --preset asan

bench: build-release
	tools/run-benchmarks.sh build/release

# Not part of `make test`: clang's libFuzzer on every content loader, FUZZ_SECONDS (600) each.
fuzz:
	@tools/install-fuzz-deps.sh
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS) --target fuzz_targets
	tools/run-fuzz.sh build/fuzz

clean:
	rm -rf build

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')
