# The two everyday commands: `make run` and `make test`. Both install what is missing first.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
SECONDS ?= 60

.PHONY: deps configure build run demo test test-asan bench fuzz clean

deps:
	@bash scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/src/app/quillfeed $(ARGS)

# A local Google Reader service with a realistic account, and Quillfeed signed in to it.
demo: build
	@bash scripts/demo $(BUILD_DIR) $(ARGS)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS) --timeout 300

# The same suite built with AddressSanitizer and UndefinedBehaviorSanitizer, in its own folder.
test-asan: deps
	@cmake -S . -B $(BUILD_DIR)-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLFEED_SANITIZE=ON >/dev/null
	@cmake --build $(BUILD_DIR)-asan -j $(JOBS)
	cd $(BUILD_DIR)-asan && ctest --output-on-failure -j $(JOBS) --timeout 900

bench: deps
	@cmake -S . -B $(BUILD_DIR)-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLFEED_BENCH=ON -DQUILLFEED_TESTS=ON >/dev/null
	@cmake --build $(BUILD_DIR)-bench -j $(JOBS) --target benchmarks
	@for b in $(BUILD_DIR)-bench/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

# Every fuzz target for SECONDS seconds on its seed corpus (clang; not part of CI).
fuzz: deps
	@bash scripts/fuzz $(BUILD_DIR)-fuzz $(SECONDS)

clean:
	rm -rf $(BUILD_DIR) $(BUILD_DIR)-bench $(BUILD_DIR)-fuzz $(BUILD_DIR)-asan
