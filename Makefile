# The two commands a newcomer needs: `make test` and `make demo`. Both install missing
# Debian packages first, then configure and build what they need.
BUILD      ?= build
WIN_BUILD  := $(BUILD)/win
NAT_BUILD  := $(BUILD)/native
JOBS       ?= $(shell nproc)
MAKEFLAGS  += --no-print-directory

.PHONY: all deps configure build test demo fuzz bench format clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(NAT_BUILD) -DCMAKE_BUILD_TYPE=Release > /dev/null
	@cmake -S . -B $(WIN_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
	    -DCMAKE_BUILD_TYPE=Release > /dev/null

build: configure
	@cmake --build $(NAT_BUILD) -j$(JOBS)
	@cmake --build $(WIN_BUILD) -j$(JOBS)

# Native tests first: the Windows side compares its float bits with what they wrote.
test: build
	@scripts/wine-session start $(WIN_BUILD)
	@status=0; \
	(cd $(NAT_BUILD) && ctest --output-on-failure -j$(JOBS)) || status=1; \
	(cd $(WIN_BUILD) && ctest --output-on-failure -j$(JOBS)) || status=1; \
	scripts/wine-session stop $(WIN_BUILD); \
	exit $$status

# The pick map of examples/demo.mir; `make demo DEMO_SIZE=640x480` for a larger picture.
DEMO_SIZE ?= 320x240
demo: build
	@mkdir -p $(BUILD)/demo
	@scripts/wine-session start $(WIN_BUILD)
	@status=0; $(WIN_BUILD)/wine-run $(WIN_BUILD)/bin/mirelo-demo.exe --size $(DEMO_SIZE) \
	    --out $(BUILD)/demo/pickmap.png examples/demo.mir || status=1; \
	scripts/wine-session stop $(WIN_BUILD); exit $$status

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

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD)
