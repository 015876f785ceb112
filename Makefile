# Thin wrapper over the CMake presets. The two set-up commands are `make play` and `make test`.
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: play test bench deps build-% clean format

deps:
	@tools/install-deps.sh

build-%: deps
	@cmake --preset $* >/dev/null
	@cmake --build --preset $* -j $(JOBS)

play: build-release
	./build/release/pawnfall $(ARGS)

# The portable preset builds only the physics and match tests and the program, and
# runs them on the contact solver's plain C++ path.
test: build-release build-asan build-portable
	ctest --preset release
	ctest --preset asan
	ctest --preset portable

bench: build-release
	tools/run-benchmarks.sh build/release

clean:
	rm -rf build

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')
