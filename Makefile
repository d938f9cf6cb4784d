# Two commands set everything up on a fresh machine:
#   make run   installs what is missing, builds and starts the game
#   make test  installs what is missing, builds and runs every test (normal and sanitizer builds)
# `make install` puts the game, its assets and its desktop entry under PREFIX; `make uninstall` takes them away.
JOBS      ?= $(shell nproc)
BUILD     ?= build
ASAN      ?= build-asan
FUZZ      ?= build-fuzz
FUZZ_TIME ?= 20
PREFIX    ?= /usr/local

.PHONY: all deps configure build run install uninstall test test-release test-asan test-fuzz bench soak-lan clean

all: build

deps:
	@bash tools/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@./$(BUILD)/bin/quillvarton

install: build
	@cmake --install $(BUILD) --prefix $(abspath $(PREFIX))

uninstall:
	@cmake -DPREFIX=$(abspath $(PREFIX)) -P tools/desktop/uninstall.cmake

test-release: build
	@ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure --timeout 600

test-asan: deps
	@cmake -S . -B $(ASAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN) -j $(JOBS)
	@ctest --test-dir $(ASAN) -j $(JOBS) --output-on-failure --timeout 1200

test-fuzz: deps
	@cmake -S . -B $(FUZZ) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_FUZZ=ON \
		-DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang >/dev/null
	@cmake --build $(FUZZ) -j $(JOBS) --target fuzzers
	@mkdir -p $(FUZZ)/crashes
	@for f in $(FUZZ)/bin/fuzz_*; do n=$$(basename $$f); echo "== $$n"; \
		$$f -max_total_time=$(FUZZ_TIME) -print_final_stats=1 -artifact_prefix=$(FUZZ)/crashes/$$n- \
			$(FUZZ)/corpus/$${n#fuzz_} || exit 1; done

# The fuzzers run first so that CTest's summary of the sanitizer build closes the output.
test: test-fuzz test-release test-asan

bench: build
	@for b in $(BUILD)/bin/bench_*; do echo "== $$b"; $$b --benchmark_min_time=0.2 || exit 1; done

# Not part of `make test`: eight headless peers in network namespaces play match after match for
# SOAK_MINUTES over links with 80 ± 20 ms delay and 5 % loss, and fail on a crash, a stuck client or a
# desync. Needs root.
SOAK_MINUTES ?= 30
soak-lan: build
	@bash tests/lan/lan_netns.sh $(BUILD)/bin/lan_peer --peers 8 --delay 80 --jitter 20 --loss 5 \
		--minutes $(SOAK_MINUTES) -- --modes brawl,raid,reaper,ball --team-size 3 --time-limit 45 --lobby-every 3

clean:
	rm -rf $(BUILD) $(ASAN) $(FUZZ)
