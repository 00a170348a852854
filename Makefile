# The two commands a newcomer needs: `make test` and `make demo`. Both install missing
# Debian packages first, then configure and build what they need. The targets are shorthands:
# the builds are plain CMake trees, and ctest runs each tree's tests by itself (README.md).
BUILD      ?= build
WIN_BUILD  := $(BUILD)/win
NAT_BUILD  := $(BUILD)/native
JOBS       ?= $(shell nproc)
MAKEFLAGS  += --no-print-directory
# CMake reads a toolchain file only when it makes a build tree: given again to an existing
# tree, it goes unused and CMake warns about it.
WIN_TOOLCHAIN = $(if $(wildcard $(WIN_BUILD)/CMakeCache.txt),,-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake)

.PHONY: all deps configure build test demo fuzz bench dist format clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(NAT_BUILD) > /dev/null
	@cmake -S . -B $(WIN_BUILD) $(WIN_TOOLCHAIN) > /dev/null

build: configure
	@cmake --build $(NAT_BUILD) -j$(JOBS)
	@cmake --build $(WIN_BUILD) -j$(JOBS)

# Every test of both trees; the Windows tests run even when a native test failed.
test: build
	@status=0; \
	ctest --test-dir $(NAT_BUILD) --output-on-failure -j$(JOBS) || status=1; \
	ctest --test-dir $(WIN_BUILD) --output-on-failure -j$(JOBS) || status=1; \
	exit $$status

# The demo's pictures, as examples/demo_pictures.txt lists them, into build/demo/ (those
# already newer than what they are made from are kept).
demo: build
	@scripts/demo-pictures $(WIN_BUILD) $(BUILD)/demo

# A long libFuzzer run of the ray-triangle test (FUZZ_SECONDS, default 300).
FUZZ_SECONDS ?= 300
fuzz: configure
	@cmake -S . -B $(NAT_BUILD) -DMIRELO_FUZZ_SECONDS=$(FUZZ_SECONDS) > /dev/null
	@cmake --build $(NAT_BUILD) -j$(JOBS) --target ray_triangle_fuzz_run

# Benchmarks: the scalar and 4-wide ray-triangle kernels natively, then the kernels and the
# whole commands in the 32-bit DLL under Wine (figures in docs/performance.md). The Wine part
# fails when a command allocates, an intersection disagrees with the bare kernel or the two
# kernels disagree; its speed goals are printed, not enforced.
bench: build
	@$(NAT_BUILD)/bench/ray_triangle_bench
	@scripts/wine-session start $(WIN_BUILD)
	@status=0; $(WIN_BUILD)/wine-run $(WIN_BUILD)/bin/command_bench.exe || status=1; \
	scripts/wine-session stop $(WIN_BUILD); exit $$status

# The release archive build/dist/Mirelo-<version>.zip: the Release DLL and its debug file, the
# command reference as Markdown and HTML, the examples, the demo's pictures (those of
# `make demo` in build/demo/ when they are up to date), README.txt and SHA256SUMS; the same
# bytes for one commit.
dist: configure
	@cmake -S . -B $(WIN_BUILD) -DMIRELO_DIST_DIR=$(abspath $(BUILD))/dist \
	       -DMIRELO_DEMO_DIR=$(abspath $(BUILD))/demo > /dev/null
	@cmake --build $(WIN_BUILD) -j$(JOBS) --target dist

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD)
