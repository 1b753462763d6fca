# The two commands of the README:
#   make run    set up this machine, build, and start the kit
#   make test   set up this machine, build, and run every test
BUILD     ?= build
JOBS      ?= $(shell nproc)
BUILDTYPE ?= RelWithDebInfo
ARGS      ?=
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 1

# Line tables and function names, no variables: backtraces stay readable and
# the heavy template sources compile up to 40% faster than with full -g.
OPTFLAGS := -O2 -g1 -DNDEBUG
# Every test program links the whole of JUCE: with their line tables packed
# (zstd, which gdb and addr2line read), the build's programs take about half
# the disk (some 5 GB in place of 9) at no cost in link time.
LINKFLAGS := -Wl,--compress-debug-sections=zstd
# The compiler launcher (ccache) is chosen by CMake when it configures, after
# the packages are installed: cmake/QuorviaLauncher.cmake.
CMAKE_FLAGS := -G Ninja -DCMAKE_BUILD_TYPE=$(BUILDTYPE) \
	"-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$(OPTFLAGS)" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=$(OPTFLAGS)" \
	"-DCMAKE_EXE_LINKER_FLAGS_RELWITHDEBINFO=$(LINKFLAGS)"

.PHONY: all deps configure build run test sanitize bench fuzz screenshots clean

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DQV_BUILD_BENCHMARKS=ON > /dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@scripts/run-kit.sh $(BUILD) $(ARGS)

test: build
	@scripts/run-tests.sh $(BUILD) $(JOBS)

sanitize:
	@scripts/run-sanitized-tests.sh $(JOBS)

bench: build
	@scripts/run-benchmarks.sh $(BUILD)

fuzz:
	@JOBS=$(JOBS) FUZZ_JOBS=$(FUZZ_JOBS) scripts/run-fuzzers.sh $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) build-sanitize
