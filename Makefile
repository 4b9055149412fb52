# Tabvane: native Linux build (core, CLI, tests, benchmarks) and the
# mingw-w64 cross build of the Windows program, both driven by CMake+Ninja.

JOBS      ?= 2
BUILD_DIR := build
LINUX_DIR := $(BUILD_DIR)/linux
WIN64_DIR := $(BUILD_DIR)/win64
TOOLCHAIN := $(CURDIR)/cmake/mingw-w64-x86_64.cmake

CMAKE_ARGS ?= -DCMAKE_BUILD_TYPE=Release

.PHONY: all deps configure build build-linux build-win64 test test-linux test-win64 bench run dist clean

all: build

deps:
	@scripts/install-deps

# Configure only once; afterwards `cmake --build` re-runs CMake by itself
# when CMakeLists.txt or the set of source files changes.
CONFIGURE_LINUX = test -f $(LINUX_DIR)/build.ninja || \
	cmake -S . -B $(LINUX_DIR) -G Ninja $(CMAKE_ARGS)
CONFIGURE_WIN64 = test -f $(WIN64_DIR)/build.ninja || \
	cmake -S . -B $(WIN64_DIR) -G Ninja -DCMAKE_TOOLCHAIN_FILE=$(TOOLCHAIN) $(CMAKE_ARGS)

configure: deps
	@$(CONFIGURE_LINUX)
	@$(CONFIGURE_WIN64)

build-linux: deps
	@$(CONFIGURE_LINUX)
	cmake --build $(LINUX_DIR) -j$(JOBS)

build-win64: deps
	@$(CONFIGURE_WIN64)
	cmake --build $(WIN64_DIR) -j$(JOBS)

build: build-linux build-win64

test-linux: build-linux
	ctest --test-dir $(LINUX_DIR) --output-on-failure -j$(JOBS)

test-win64: build-win64
	ctest --test-dir $(WIN64_DIR) --output-on-failure

# Both test suites always run; the exit status is non-zero if either failed.
test: build
	@status=0; \
	ctest --test-dir $(LINUX_DIR) --output-on-failure -j$(JOBS) || status=1; \
	ctest --test-dir $(WIN64_DIR) --output-on-failure || status=1; \
	exit $$status

# The Windows benchmarks run in a Wine desktop, as the program does for its users (`make run`):
# without one and without a window manager, Wine waits two seconds each time a window goes away.
bench: build
	@set -e; found=0; \
	for b in $(LINUX_DIR)/bin/bench_*; do \
	  [ -x "$$b" ] || continue; found=1; \
	  echo "== $$b"; "$$b"; \
	done; \
	for b in $(WIN64_DIR)/bin/bench_*.exe; do \
	  [ -f "$$b" ] || continue; found=1; \
	  echo "== $$b (under Wine)"; \
	  TABVANE_NEED_DISPLAY=1 scripts/wine-run explorer.exe /desktop=TabvaneBench,1280x800 "$$b"; \
	done; \
	[ $$found = 1 ] || echo "no benchmarks in bench/"

# Starts Tabvane.exe under Wine on this display; without a display, saves build/screenshot.png.
run: build-win64
	@scripts/run-tabvane $(FILE)

# The installer and the portable archive of the Windows program, in build/dist.
dist: build-win64
	cmake --build $(WIN64_DIR) --target dist

clean:
	rm -rf $(BUILD_DIR)
