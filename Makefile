# One-command entry points; each bootstraps first so a fresh machine needs nothing else.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: bootstrap configure build test play bench perf soak test-sanitize format check-format clean screens web serve-web test-web bootstrap-web

bootstrap:
	@bash scripts/bootstrap

configure: bootstrap
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

play: build
	@$(BUILD)/dropline

# The gallery of key moments in docs/screens/, portrait and landscape, drawn under Xvfb.
screens: build
	@bash scripts/screens $(BUILD)/dropline docs/screens

bench: build
	@$(BUILD)/dropline_bench

# Window, start-up, frame and simulator figures side by side with their floors; prints the
# table BENCHMARKS.md holds. PERF_ARGS passes options (e.g. --rounds 5).
perf:
	@$(MAKE) --no-print-directory build >/dev/null
	@bash scripts/bootstrap python3
	@BUILD=$(BUILD) python3 scripts/perf.py $(PERF_ARGS)

# Any sanitizer report ends the process with a non-zero exit, UBSan's with a stack trace.
SANITIZER_ENV = ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

test-sanitize:
	@$(SANITIZER_ENV) $(MAKE) --no-print-directory test BUILD=build-sanitize CMAKE_FLAGS="-DDROPLINE_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug"

# The soak test runs `dropline sim --races N --player random --seed S` on the sanitizer binary
# and fails on a crash, any output on stderr or an undecided race.
soak:
	@$(MAKE) --no-print-directory test-sanitize
	@cd build-sanitize && $(SANITIZER_ENV) DROPLINE_SOAK_RACES=2000 DROPLINE_SOAK_SEED=7 ./dropline_e2e_tests --gtest_filter='Soak.*'

# Rewrites the sources in place with the root .clang-format.
format:
	@bash scripts/bootstrap clang-format
	@find src tests bench -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | xargs -0 clang-format -i

# Fails, naming the files, when `make format` would change any.
check-format:
	@bash scripts/bootstrap clang-format
	@find src tests bench -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | xargs -0 clang-format --dry-run -Werror

clean:
	rm -rf $(BUILD) build-sanitize

# The browser build (WebAssembly + WebGL 2). Its libraries are built once per Debian source
# version into WEB_DEPS; later runs rebuild only the game.
WEB_BUILD ?= build-web
WEB_DEPS ?= $(or $(XDG_CACHE_HOME),$(HOME)/.cache)/dropline-web
# serve-web listens on this computer only; WEB_HOST=0.0.0.0 lets a phone on the same network in.
WEB_HOST ?= 127.0.0.1
WEB_PORT ?= 8080
# Debian's emcc runs its JS tools with node, which does not look in Debian's node-* folder.
WEB_ENV = NODE_PATH=/usr/share/nodejs

bootstrap-web:
	@bash scripts/bootstrap emscripten chromium python3 dpkg-dev tcl xz-utils
	@command -v npm >/dev/null || bash scripts/bootstrap npm

web: bootstrap-web
	@$(WEB_ENV) bash scripts/web/deps.sh $(WEB_DEPS) $(JOBS)
	@$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DDROPLINE_WEB_DEPS=$(abspath $(WEB_DEPS)) $(CMAKE_FLAGS) >/dev/null
	@$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

serve-web: web
	@python3 scripts/web/serve.py $(WEB_BUILD) $(WEB_HOST) $(WEB_PORT)

# Plays the page in headless Chromium with touch, and compares the node build's sim with the
# native binary's.
test-web: build web
	@cd tests/web && { [ -d node_modules/puppeteer-core ] || PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-fund --no-audit; }
	@node tests/web/browser_test.mjs $(WEB_BUILD) $(BUILD)/dropline $(WEB_BUILD)/shots
