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

# The large soaks, one recipe line each; `make test` runs short versions of them.
soak: build-release
	PAWNFALL_PREFS_KILLS=200 ./build/release/tests/prefs/test_prefs --gtest_filter='PrefsTest.AcknowledgedSetsSurviveSigkill'

clean:
	rm -rf build

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')
