# make run   installs what is missing, builds, starts the program on its own program folder
# make test  installs what is missing, builds, runs every test
# make package  builds the Debian package build/package/zvit1df_<version>_amd64.deb
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= 2

# Debian packages the build and the tests need (the Python modules are the
# independent readers the tests check files with; Qt's translations give its standard
# buttons and dialogs in Ukrainian; poppler-utils reads the PDFs back; GNU time measures
# the commands' peak memory for make bench-memory).
APT_PACKAGES := build-essential cmake pkg-config git \
	qt6-base-dev libgl-dev \
	zlib1g-dev libzip-dev \
	libgtest-dev libgmock-dev libbenchmark-dev \
	python3 python3-dbfread python3-dbf unzip zip fonts-dejavu-core poppler-utils time \
	qt6-translations-l10n
# What making and checking the Debian package needs besides (dpkg-shlibdeps computes its
# dependencies; lintian, desktop-file-validate, appstreamcli and man check what it installs).
PACKAGE_APT_PACKAGES := dpkg-dev file lintian desktop-file-utils appstream man-db
SUDO := $(shell [ "$$(id -u)" -eq 0 ] || echo sudo)

# A compiler cache, when the machine has one, shared by every checkout of the tree.
CCACHE := $(shell command -v ccache 2>/dev/null)
ifneq ($(CCACHE),)
CMAKE_LAUNCHER := -DCMAKE_CXX_COMPILER_LAUNCHER=$(CCACHE) -DCMAKE_C_COMPILER_LAUNCHER=$(CCACHE)
export CCACHE_BASEDIR := $(abspath $(CURDIR)/..)
export CCACHE_NOHASHDIR := 1
endif

.PHONY: all deps package-deps package check-package icons configure build run test bench bench-memory fuzz sanitize screenshots format clean

all: build

deps package-deps: PACKAGES = $(if $(filter package-deps,$@),$(PACKAGE_APT_PACKAGES),$(APT_PACKAGES))
deps package-deps:
	@missing=""; for p in $(PACKAGES); do \
		dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
		echo "Installing:$$missing"; \
		$(SUDO) apt-get update -qq && \
		DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends $$missing; \
	fi

configure: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_LAUNCHER)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/bin/zvit1df

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The Debian package from the same build tree as the tests: CPack installs what the build
# made (binaries stripped) and packs it. Install it with apt install ./$(BUILD_DIR)/package/zvit1df_*.deb
package: build package-deps
	rm -f $(BUILD_DIR)/package/zvit1df_*.deb
	cd $(BUILD_DIR) && cpack -G DEB
	@ls $(BUILD_DIR)/package/zvit1df_*.deb

# The package installed, used by an ordinary user, checked and removed again (needs root).
check-package: package
	BUILD_DIR=$(BUILD_DIR) tests/package/check-package.sh

# Every benchmark in a process of its own, BENCH_REPETITIONS times, and one table of the
# medians with each benchmark's ratio to its baseline; BENCH_FILTER (a regular expression)
# picks some.
BENCH_REPETITIONS ?= 5
BENCH_FILTER ?=
bench: deps
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DZVIT_BUILD_GUI=OFF -DZVIT_BUILD_TESTS=OFF $(CMAKE_LAUNCHER)
	cmake --build build-bench -j $(JOBS) --target zvit_bench
	python3 bench/run_benchmarks.py build-bench/bench/zvit_bench --repetitions $(BENCH_REPETITIONS) \
		--filter '$(BENCH_FILTER)' --json build-bench/bench-results.json

# The peak memory of every command that works on a document, on a document of 99,990 rows:
# the command line built Release with its PDF (build-memory: the command line and the
# data tool only), a program folder filled through it, each command run on a copy.
# MEMORY_ARGS passes options to the script (--only REGEX, --repeat N, --no-pdf).
MEMORY_ARGS ?=
bench-memory: deps
	cmake -S . -B build-memory -DCMAKE_BUILD_TYPE=Release -DZVIT_BUILD_TESTS=OFF -DZVIT_BUILD_BENCH=OFF $(CMAKE_LAUNCHER)
	cmake --build build-memory -j $(JOBS) --target zvit1df-cli zvit1df-mkdata
	python3 bench/measure_memory.py build-memory/bin/zvit1df-cli build-memory/tools/zvit1df-mkdata data \
		--json build-bench/memory-results.json $(MEMORY_ARGS)

# Pictures of the windows for the README, drawn by the offscreen platform: a program folder
# filled by the command line (a document of thirty rows, its registry, the persons), then drawn.
screenshots: build
	sh src/tools/screenshot-folder.sh $(BUILD_DIR)/bin/zvit1df-cli $(BUILD_DIR)/screenshot-folder
	QT_QPA_PLATFORM=offscreen $(BUILD_DIR)/tools/zvit1df-screenshots docs/screenshots $(BUILD_DIR)/share/zvit1df \
		$(BUILD_DIR)/screenshot-folder

# The application icon's PNG sizes, rendered again from data/linux/zvit1df.svg (kept in the
# tree, so that the build needs no SVG renderer).
ICON_SIZES := 16 24 32 48 64 128 256
icons:
	@command -v rsvg-convert >/dev/null || $(SUDO) apt-get install -y -qq librsvg2-bin
	for s in $(ICON_SIZES); do mkdir -p data/linux/icons/$${s}x$${s}; \
		rsvg-convert -w $$s -h $$s data/linux/zvit1df.svg -o data/linux/icons/$${s}x$${s}/zvit1df.png; done

# Every reader of outside bytes under libFuzzer (clang), one target after another for
# FUZZ_SECONDS each (fuzz/run_all.sh; docs/fuzzing.md). clang is installed when missing, and
# the libFuzzer runtime of the clang there is (libclang-rt-<version>-dev).
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?=
fuzz: deps
	@command -v clang++ >/dev/null || { $(SUDO) apt-get update -qq && \
		DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends clang; }
	@v=$$(clang --version | sed -n '1s/.*version \([0-9]*\).*/\1/p'); \
	[ -f "$$(clang -print-runtime-dir)/libclang_rt.fuzzer-x86_64.a" ] || \
		DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends libclang-rt-$$v-dev
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -DZVIT_FUZZ=ON -DZVIT_BUILD_GUI=OFF -DZVIT_BUILD_TESTS=OFF \
		-DZVIT_BUILD_BENCH=OFF $(CMAKE_LAUNCHER)
	cmake --build build-fuzz -j $(JOBS) --target zvit_fuzz
	fuzz/run_all.sh build-fuzz $(FUZZ_SECONDS) $(FUZZ_TARGETS)

# The core and command-line tests under the address and undefined-behaviour sanitizers.
# The first report stops the program that made it, and every report is also written to
# a file: a command-line test that expects its program to fail would otherwise pass over
# one, so the run fails when any report was written and prints them all.
SANITIZER_LOGS := $(abspath build-asan/sanitizer-reports)
sanitize: deps
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DZVIT_SANITIZE=ON -DZVIT_BUILD_GUI=OFF -DZVIT_BUILD_BENCH=OFF $(CMAKE_LAUNCHER)
	cmake --build build-asan -j $(JOBS)
	rm -rf $(SANITIZER_LOGS) && mkdir -p $(SANITIZER_LOGS)
	cd build-asan && \
	ASAN_OPTIONS=halt_on_error=1:abort_on_error=0:log_path=$(SANITIZER_LOGS)/asan \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:log_path=$(SANITIZER_LOGS)/ubsan \
	ctest --output-on-failure -j $(JOBS); status=$$?; \
	if [ -n "$$(ls -A $(SANITIZER_LOGS))" ]; then \
		for f in $(SANITIZER_LOGS)/*; do echo "==== $$f"; cat "$$f"; done; \
		echo "sanitizer reports were written (above)"; exit 1; \
	fi; exit $$status

format:
	find src tests bench fuzz -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD_DIR) build-bench build-memory build-fuzz build-asan
