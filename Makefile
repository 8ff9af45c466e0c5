# The two entry points of the README: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: run test deps configure build test-asan bench clean

run: build
	./scripts/run-game $(BUILD)

# The engine and game tests once more under AddressSanitizer, LeakSanitizer and UBSan,
# then the whole suite (end-to-end plays and the Mono round trip included) through CTest.
test: build test-asan
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

deps:
	./scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release

build: configure
	cmake --build $(BUILD) -j$(JOBS)

test-asan: deps
	cmake -S . -B $(BUILD)-asan -DCMAKE_BUILD_TYPE=Debug -DGRIDHAVEN_SANITIZE=ON -DGRIDHAVEN_BENCH=OFF
	cmake --build $(BUILD)-asan -j$(JOBS) --target gridhaven_tests
	ASAN_OPTIONS=detect_leaks=1 $(BUILD)-asan/tests/gridhaven_tests --gtest_brief=1

bench: build
	for b in $(BUILD)/bench/*_bench; do $$b; done

clean:
	rm -rf $(BUILD) $(BUILD)-asan
