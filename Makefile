# One-command entry points; each bootstraps first so a fresh machine needs nothing else.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: bootstrap configure build test play bench soak test-sanitize clean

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

bench: build
	@$(BUILD)/dropline_bench

test-sanitize:
	@$(MAKE) --no-print-directory test BUILD=build-sanitize CMAKE_FLAGS="-DDROPLINE_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug"

soak:
	@$(MAKE) --no-print-directory test-sanitize
	@build-sanitize/dropline sim --races 2000 --player random --seed 7 > /dev/null

clean:
	rm -rf $(BUILD) build-sanitize
