# Thin wrapper over the CMake presets. The two set-up commands are `make play` and `make test`.
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: play test bench soak deps build-% clean format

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

# Long runs under the sanitizers.
soak: build-asan
	build/asan/tests/home/home_soak build/asan/pawnfall 500

clean:
	rm -rf build

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')
