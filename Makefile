# Torvale: the two commands a newcomer needs are `make play` and `make test`.
# Everything else is CMake underneath; this file only names the usual tasks.

BUILD      ?= build
TEST_BUILD ?= build-test
BENCH_BUILD ?= build-bench
FUZZ_BUILD ?= build-fuzz
RELEASE_BUILD ?= build-release
PREFIX     ?= /usr/local
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
DATA_DIR   ?= $(if $(XDG_DATA_HOME),$(XDG_DATA_HOME),$(HOME)/.local/share)/torvale

.PHONY: all build play test other-trees test-release torture fuzz fuzz-test bench install format clean

all: build

# Sound is part of the game; `make play TORVALE_SOUND=OFF` builds it silent.
TORVALE_SOUND ?= ON

$(BUILD)/CMakeCache.txt:
	@TORVALE_SOUND=$(TORVALE_SOUND) scripts/check-deps.sh play --install
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTORVALE_TESTS=OFF -DTORVALE_SOUND=$(TORVALE_SOUND)

build: $(BUILD)/CMakeCache.txt
	$(if $(filter command line,$(origin TORVALE_SOUND)),cmake -S . -B $(BUILD) -DTORVALE_SOUND=$(TORVALE_SOUND))
	cmake --build $(BUILD) -j $(JOBS)

# Builds the game, installs it and its tools into ~/.local/bin (so that
# `torvale`, `torvale-players` and the rest run by name in any shell), makes
# a data set in the player's data folder the first time, and plays there, so
# the season carries on from day to day. Where the programs went is the last
# line before the game, under the build's log, not lost in it.
PLAY_PREFIX ?= $(HOME)/.local

play: build
	@cmake --install $(BUILD) --prefix "$(PLAY_PREFIX)" >/dev/null
	@if [ ! -e "$(DATA_DIR)/P1.DAT" ]; then \
	  "$(PLAY_PREFIX)/bin/torvale-newdata" "$(DATA_DIR)" && \
	  echo "Or, from this folder, play on with: make play"; \
	else \
	  echo "Playing with the data set in $(DATA_DIR)"; \
	fi
	@if grep -qx 'TORVALE_SPEAKER:INTERNAL=silent' $(BUILD)/CMakeCache.txt; then \
	  echo "This build is silent (TORVALE_SOUND=OFF): the game plays no sound."; \
	fi
	@echo "Installed torvale, torvale-newdata, torvale-sim and torvale-players in $(PLAY_PREFIX)/bin."
	@case ":$$PATH:" in *":$(PLAY_PREFIX)/bin:"*) ;; *) \
	  echo "$(PLAY_PREFIX)/bin is not on your PATH: add it, for bash with" \
	    "echo 'export PATH=\"$(PLAY_PREFIX)/bin:\$$PATH\"' >> ~/.bashrc, and open a new shell.";; \
	esac
	@cd "$(DATA_DIR)" && exec "$(PLAY_PREFIX)/bin/torvale"

$(TEST_BUILD)/CMakeCache.txt:
	@scripts/check-deps.sh test --install
	cmake -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=Debug -DTORVALE_SANITIZE=ON -DTORVALE_BENCH=ON

# The end-to-end scripts play the game in a terminal at its own pace and
# mostly wait on the clock, so they run E2E_SLOTS at a time from their own
# folder of the test tree, beside the
# other tests, which keep a core busy and run JOBS at a time at a lower
# priority: a script's game then has a core as soon as it wakes, and its
# waits end on time (their output in $(TEST_BUILD)/e2e.log, shown once
# they are done). The sound script measures the game's timing to a few
# milliseconds and runs alone once the others are done. All along, the fuzz
# and release trees are built at the idle priority, on what the tests leave
# over (that output in $(TEST_BUILD)/other-trees.log); once the tests are
# done, that build is stopped and what is left of it is built at the usual
# priority (the idle priority on a machine busy with other work would leave
# it waiting), and the two trees' tests run.
E2E_SLOTS ?= 8

test: $(TEST_BUILD)/CMakeCache.txt $(FUZZ_BUILD)/CMakeCache.txt $(RELEASE_BUILD)/CMakeCache.txt
	cmake --build $(TEST_BUILD) -j $(JOBS)
	@setsid chrt --idle 0 $(MAKE) --no-print-directory other-trees > $(TEST_BUILD)/other-trees.log 2>&1 & \
	trees=$$!; status=0; \
	(cd $(TEST_BUILD)/tests/e2e && ctest --output-on-failure -j $(E2E_SLOTS) -LE alone) \
	  > $(TEST_BUILD)/e2e.log 2>&1 & e2e=$$!; \
	(cd $(TEST_BUILD) && nice -n 10 ctest --output-on-failure -j $(JOBS) -LE e2e) || status=$$?; \
	wait $$e2e || status=$$?; cat $(TEST_BUILD)/e2e.log; \
	kill -STOP -$$trees 2>/dev/null; \
	(cd $(TEST_BUILD)/tests/e2e && ctest --output-on-failure -L alone) || status=$$?; \
	kill -CONT -$$trees 2>/dev/null; kill -TERM -$$trees 2>/dev/null; wait $$trees; \
	exit $$status
	@$(MAKE) --no-print-directory other-trees
	@$(MAKE) --no-print-directory fuzz-test FUZZ_SECONDS=$(or $(FUZZ_SECONDS),3)
	@$(MAKE) --no-print-directory test-release

other-trees: $(FUZZ_BUILD)/CMakeCache.txt $(RELEASE_BUILD)/CMakeCache.txt
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets
	cmake --build $(RELEASE_BUILD) -j $(JOBS)

# The unit tests once more, built as the optimiser builds a release (no
# sanitizers, NDEBUG): a test that holds only because nothing was optimised
# away fails here. The end-to-end scripts play the test tree's game. The
# tests run two to a core: the kill tests wait on the disk for every write
# they make, and a core would wait with them.
$(RELEASE_BUILD)/CMakeCache.txt:
	@scripts/check-deps.sh test --install
	cmake -S . -B $(RELEASE_BUILD) -DCMAKE_BUILD_TYPE=Release -DTORVALE_TESTS=ON

test-release: $(RELEASE_BUILD)/CMakeCache.txt
	cmake --build $(RELEASE_BUILD) -j $(JOBS)
	cd $(RELEASE_BUILD) && ctest --output-on-failure -j $$(($(JOBS) * 2)) -LE e2e

# The fuzz targets are built by clang in a tree of their own; each runs
# from its corpus for FUZZ_SECONDS (a few in make test, ten minutes in
# make fuzz). They are optimised and keep the line tables, all a sanitizer's
# report needs: clang's full debug information makes them take 40% longer
# to build.
$(FUZZ_BUILD)/CMakeCache.txt:
	@scripts/check-deps.sh fuzz --install
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -gline-tables-only -DNDEBUG" \
	  -DTORVALE_FUZZ=ON -DTORVALE_TESTS=OFF -DTORVALE_SOUND=OFF

fuzz-test: $(FUZZ_BUILD)/CMakeCache.txt
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets
	cd $(FUZZ_BUILD) && TORVALE_FUZZ_SECONDS=$(FUZZ_SECONDS) ctest --output-on-failure -j $(JOBS) -L fuzz

fuzz:
	@$(MAKE) --no-print-directory fuzz-test FUZZ_SECONDS=$(or $(FUZZ_SECONDS),600)

# The reliability campaign at full length: a kill after every write of a
# day and hundreds at random moments, every file call of a day failed in
# turn. Takes some minutes.
torture: $(TEST_BUILD)/CMakeCache.txt
	cmake --build $(TEST_BUILD) -j $(JOBS) --target reliability_tests
	cd $(TEST_BUILD) && TORVALE_TORTURE=1 ctest --output-on-failure -j $(JOBS) -L reliability

$(BENCH_BUILD)/CMakeCache.txt:
	@scripts/check-deps.sh bench --install
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DTORVALE_TESTS=OFF -DTORVALE_BENCH=ON

bench: $(BENCH_BUILD)/CMakeCache.txt
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	@for b in $(BENCH_BUILD)/bench/*_bench; do echo "== $$b"; $$b; done

install: build
	cmake --install $(BUILD) --prefix "$(PREFIX)"

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) $(TEST_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD) $(RELEASE_BUILD)
