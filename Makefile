# Thin wrapper over the CMake presets. The two set-up commands are `make play` and `make test`.
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: play test soak bench bench-balance fuzz deps build-% clean format

deps:
	@tools/install-deps.sh

build-%: deps
	@cmake --preset $* >/dev/null
	@cmake --build --preset $* -j $(JOBS)

play: build-release
	./build/release/pawnfall $(ARGS)

# The portable preset builds only the physics and match tests, the level soak and the program, and
# runs them on the contact solver's plain C++ path.
test: build-release build-asan build-portable
	ctest --preset release
	ctest --preset asan
	ctest --preset portable

# The long runs, one line each; `make test` runs short versions of them: coins against
# knock-outs over a few hundred rounds per bot and seed; 500 home visits of the bot under
# the sanitizers, each a restart; 200 kills of a process writing saved settings; 2,000
# whole levels under the sanitizers, and 1,200 in release for the memory after 1,000 reloads;
soak: build-release build-asan
	cmake -DPROGRAM=build/release/pawnfall -DCHECK=build/release/tests/match/trace_coins -DCONTENT=data -DBOTS="aim;random" -DSEEDS="1;2;3" -DROUNDS=300 -DWORK=build/release/soak -P tests/match/coins.cmake
	build/asan/tests/home/home_soak build/asan/pawnfall 500
	PAWNFALL_PREFS_KILLS=200 ./build/release/tests/prefs/test_prefs --gtest_filter='PrefsTest.AcknowledgedSetsSurviveSigkill'
	for run in "1 -1 1200" "2 0 200" "3 60 200" "4 150 200" "5 300 200"; do set -- $$run; PAWNFALL_SOAK_SANITIZED=1 build/asan/tests/levels/level_soak build/asan/pawnfall $$3 $$1 $$2 build/asan/level-soak-$$1 || exit 1; done
	build/release/tests/levels/level_soak build/release/pawnfall 1200 1 -1 build/release/level-soak-memory
	# 1,000 new players from fresh data folders under the sanitizers, 12 levels each; 1,000 levels
	# with the ad network filling seven loads in ten; 1,000 with the screen bot taking every
	# move-back and revive.
	build/asan/tests/tutorial/fresh_soak build/asan/pawnfall data 1000 1 12 $(JOBS) build/asan/fresh-soak
	# The same as weak players, whose long tutorials and lost levels take other paths.
	build/release/tests/tutorial/fresh_soak build/release/pawnfall data 1000 1 12 $(JOBS) build/release/fresh-soak-novice aim:novice
	build/asan/tests/ads/ads_soak build/asan/pawnfall 1000 7 build/asan/ads-soak-run
	build/asan/tests/rewind/rewind_soak 1000 11

bench: build-release
	tools/run-benchmarks.sh build/release

# The balance report at full size (1,000 rounds per rank, 1,000 plays of every level per
# player), timed against its 10 minutes on six processes.
bench-balance: build-release
	bench/balance/full-report.sh build/release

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
