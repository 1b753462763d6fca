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

.PHONY: all help deps configure build run test sanitize bench fuzz screenshots clean

# Each target's line says what it does after its "##"; make help lists them.
all: build ## the same as make build

help: ## lists these targets
	@sed -n 's/^\([a-z]*\):.*## \(.*\)/\1|\2/p' $(firstword $(MAKEFILE_LIST)) | awk -F'|' '{ printf "  make %-12s %s\n", $$1, $$2 }'

deps: ## installs the Debian packages the build and the tests need (scripts/install-deps.sh)
	@scripts/install-deps.sh

configure: deps ## configures the build in BUILD (default build/) with CMake and Ninja
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DQV_BUILD_BENCHMARKS=ON > /dev/null

build: configure ## builds the kit, every test and benchmark with JOBS jobs
	@cmake --build $(BUILD) -j $(JOBS)

run: build ## builds and starts the kit (ARGS="--hub" passes it arguments)
	@scripts/run-kit.sh $(BUILD) $(ARGS)

test: build ## builds and runs every test (scripts/run-tests.sh)
	@scripts/run-tests.sh $(BUILD) $(JOBS)

sanitize: ## builds and runs every test under the sanitizers in build-sanitize/
	@scripts/run-sanitized-tests.sh $(JOBS)

bench: build ## builds and runs every benchmark (scripts/run-benchmarks.sh)
	@scripts/run-benchmarks.sh $(BUILD)

fuzz: ## builds the fuzz targets in build-fuzz/ and runs each for FUZZ_SECONDS s, 60 by default (scripts/run-fuzzers.sh)
	@JOBS=$(JOBS) FUZZ_JOBS=$(FUZZ_JOBS) scripts/run-fuzzers.sh $(FUZZ_SECONDS)

screenshots: configure ## builds the showcases and writes screenshots of the kit's windows into BUILD/screenshots/ (scripts/screenshots.sh)
	@JOBS=$(JOBS) scripts/screenshots.sh $(BUILD)

clean: ## removes BUILD and build-sanitize/
	rm -rf $(BUILD) build-sanitize
