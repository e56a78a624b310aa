# Front door: thin wrappers over the CMake presets (CMakePresets.json).
#
#   make run                  build the distribute program (optimised) and run it
#   make test                 build everything and run every test
#   make bench                run the benchmarks (counted against plain twins)
#   make bench-instructions   whole-run instructions and peak memory against
#                             the uncounted twin program
#   make consumer             install the library into a scratch prefix and
#                             build a separate project against it
#   make plot                 run the distribute sweep and draw its CSV as a
#                             log-log plot (PNG and SVG under build/release/)
#
# Each installs missing Debian packages first (as root), or prints the command
# that would install them and stop.

PRESET ?= release

# What building and testing needs; CI also builds with clang++ and its
# sanitizer runtime.
PACKAGES    := cmake g++ ninja-build libboost-dev libgtest-dev libbenchmark-dev \
               nlohmann-json3-dev gnuplot-nox
BENCH_PACKAGES := $(PACKAGES) valgrind time
CI_PACKAGES := $(BENCH_PACKAGES) clang libclang-rt-14-dev

.PHONY: run test check bench bench-build bench-instructions consumer plot deps ci-deps bench-deps clean

run: deps
	cmake --preset release
	cmake --build --preset release --target distribute
	./build/release/driver/distribute

test: deps
	$(MAKE) --no-print-directory check PRESET=release

# The distribute sweep's laws and counts, its CSV drawn by
# examples/plot_sweep.gp: operations per element against n, one line per
# column.
SWEEP_OUT := build/release/examples/distribute_sweep
plot: deps
	cmake --preset release
	cmake --build --preset release --target distribute_sweep
	./$(SWEEP_OUT) $(SWEEP_OUT).csv $(SWEEP_OUT).json
	gnuplot -e "csv='$(SWEEP_OUT).csv'; out='$(SWEEP_OUT)'" examples/plot_sweep.gp
	@echo "Wrote $(SWEEP_OUT).png and $(SWEEP_OUT).svg"

# Configure, build and test one preset: make check PRESET=sanitize
check:
	cmake --preset $(PRESET)
	cmake --build --preset $(PRESET)
	ctest --preset $(PRESET)

# The package as another project sees it: tests/consumer built once against
# an install prefix (find_package) and once with the library pulled in by
# add_subdirectory, and each run.
CONSUMER_DIR := build/consumer
consumer: deps
	cmake -S . -B $(CONSUMER_DIR)/library -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DCOUNTERS_BUILD_DRIVER=OFF -DCOUNTERS_BUILD_TESTS=OFF -DCOUNTERS_BUILD_EXAMPLES=OFF
	cmake --build $(CONSUMER_DIR)/library
	rm -rf $(CONSUMER_DIR)/prefix
	cmake --install $(CONSUMER_DIR)/library --prefix $(CURDIR)/$(CONSUMER_DIR)/prefix
	cmake -S tests/consumer -B $(CONSUMER_DIR)/installed -G Ninja \
	  -DCMAKE_PREFIX_PATH=$(CURDIR)/$(CONSUMER_DIR)/prefix
	cmake --build $(CONSUMER_DIR)/installed
	$(CONSUMER_DIR)/installed/consumer
	cmake -S tests/consumer -B $(CONSUMER_DIR)/subdirectory -G Ninja -DCOUNTERS_SOURCE_DIR=$(CURDIR)
	cmake --build $(CONSUMER_DIR)/subdirectory
	$(CONSUMER_DIR)/subdirectory/consumer

bench: bench-build
	./build/bench/bench/counters_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

bench-instructions: bench-deps bench-build
	bench/compare_runs.sh build/bench

bench-build: deps
	cmake --preset bench
	cmake --build --preset bench

deps:
	@$(call install-missing,$(PACKAGES))

bench-deps:
	@$(call install-missing,$(BENCH_PACKAGES))

ci-deps:
	@$(call install-missing,$(CI_PACKAGES))

clean:
	rm -rf build

# Installs the Debian packages of $(1) that are not installed yet: one
# apt-get update, then apt-get install -y. Without root it only prints the
# command and fails.
define install-missing
missing=""; \
for p in $(1); do \
  dpkg-query -W -f='$${Status}' "$$p" 2>/dev/null | grep -q 'ok installed' || missing="$$missing $$p"; \
done; \
if [ -n "$$missing" ]; then \
  if [ "$$(id -u)" = 0 ]; then \
    echo "Installing Debian packages:$$missing"; \
    apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y $$missing; \
  else \
    echo "Missing Debian packages:$$missing"; \
    echo "Install them with:"; \
    echo "  sudo apt-get update && sudo apt-get install -y$$missing"; \
    exit 1; \
  fi; \
fi
endef
