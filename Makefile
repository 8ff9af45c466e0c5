# The entry points of the README: `make run`, `make test` and `make web`.
BUILD ?= build
WEB_BUILD ?= build-web
WEB_PORT ?= 8080
PREFIX ?= /usr/local
JOBS ?= $(shell nproc)

.PHONY: run test deps configure build install package test-asan bench clean web serve-web test-web bench-web

run: build
	./scripts/run-game $(BUILD)

# The engine and game tests once more under AddressSanitizer, LeakSanitizer and UBSan,
# the web build played in headless chromium, then the whole suite (end-to-end plays and
# the Mono round trip included) through CTest.
test: build test-asan test-web
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

deps:
	./scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release

build: configure
	cmake --build $(BUILD) -j$(JOBS)

# The game, its assets, menu entry, icons, metainfo and man page under $(PREFIX)
# (DESTDIR=... stages them elsewhere, as packagers do).
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package, $(BUILD)/gridhaven_<version>_<arch>.deb.
package: build
	cd $(BUILD) && cpack -G DEB

test-asan: deps
	cmake -S . -B $(BUILD)-asan -DCMAKE_BUILD_TYPE=Debug -DGRIDHAVEN_SANITIZE=ON -DGRIDHAVEN_BENCH=OFF
	cmake --build $(BUILD)-asan -j$(JOBS) --target gridhaven_tests
	ASAN_OPTIONS=detect_leaks=1 $(BUILD)-asan/tests/gridhaven_tests --gtest_brief=1

bench: build
	for b in $(BUILD)/bench/*_bench; do $$b; done

# The web page in $(WEB_BUILD)/dist: static files for any web server.
web:
	./scripts/install-web-deps
	JOBS=$(JOBS) ./scripts/build-web $(WEB_BUILD)

serve-web: web
	@echo "Gridhaven at http://localhost:$(WEB_PORT)/ (Ctrl-C stops the server)"
	python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory $(WEB_BUILD)/dist

# The page in headless chromium shaped like a phone; the desktop game reads its save.
test-web: web build
	GRIDHAVEN_DIST=$(WEB_BUILD)/dist GRIDHAVEN_NATIVE=$(abspath $(BUILD))/gridhaven node --test tests/web/

bench-web: web
	GRIDHAVEN_DIST=$(WEB_BUILD)/dist node tests/web/bench_web.js

clean:
	rm -rf $(BUILD) $(BUILD)-asan $(WEB_BUILD)
