# Cantabrix: build, test and demo entry points.
#   make test   installs missing packages, builds everything and runs every test
#   make demo   builds the programs and writes the demo songbook into out/
#   make run    builds and starts the main window on the example songs (settings under out/)
#   make screenshots  draws every window and dialog into out/screenshots/
#   make install PREFIX=DIR  installs the programs, desktop entries, icons and manual page
#   make deb    builds the Debian package out/cantabrix_VERSION_ARCH.deb
BUILD      ?= build
JOBS       ?= $(shell nproc)
PREFIX     ?= /usr/local
CMAKE_ARGS ?=

.PHONY: all deps configure build install deb test demo run screenshots lib-test asan-test tsan-test fuzz bench clean

all: build

deps:
	@scripts/install-deps

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_ARGS)

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package of the build, made by CPack, in out/.
deb: build
	cd $(BUILD) && cpack -G DEB

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Only the command-line tool: a newcomer's first run waits for nothing else.
demo: configure
	cmake --build $(BUILD) -j $(JOBS) --target cantabrix
	@scripts/demo $(BUILD)

# The main window on the example songs, with a settings home under out/.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target CX02
	@scripts/run $(BUILD)

# Every window and dialog drawn offscreen into out/screenshots/.
screenshots: configure
	cmake --build $(BUILD) -j $(JOBS) --target cx_screenshots
	QT_QPA_PLATFORM=offscreen $(BUILD)/tests/cx_screenshots out/screenshots

# The core alone, without Qt.
lib-test: deps
	cmake -S . -B build-lib -G Ninja -DCX_WITH_QT=OFF
	cmake --build build-lib -j $(JOBS)
	cd build-lib && ctest --output-on-failure -j $(JOBS)

# The whole tree, windows included, under AddressSanitizer and
# UndefinedBehaviorSanitizer (unoptimised with line tables only: the quickest
# to build, and enough for the reports), running every test except those
# labelled:
#   package      the .deb of a sanitized build would depend on the sanitizer
#                runtime and fail its own control-field and lintian checks
#   cups         needs a print daemon of its own; the print path itself runs
#                in the output-job tests
#   libreoffice  a word processor opening RTF files; it runs none of our code
# Leaks that Qt and the libraries below it keep for the process's lifetime
# are suppressed in .ci/lsan.supp (those libraries only).
ASAN_EXCLUDE ?= package|cups|libreoffice
asan-test: deps
	cmake -S . -B build-asan -G Ninja -DCX_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O0 -g1"
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/.ci/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS) -LE '$(ASAN_EXCLUDE)'

# The tests whose threads meet (label "threads": the scan, output jobs,
# rescans, the shared tables) under ThreadSanitizer; only their programs are
# built, at -O1 (unoptimised code runs too slowly under it) with line tables.
# Qt and the system's libraries are not built for ThreadSanitizer: their
# own locks are invisible to it, so the memory calls made inside them are
# not checked (ignore_noninstrumented_modules); every access of our code is.
# Work handed between threads goes through our own locks, which it sees.
tsan-test: deps
	cmake -S . -B build-tsan -G Ninja -DCX_TSAN=ON -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1"
	cmake --build build-tsan -j $(JOBS) --target cx_threaded_tests
	cd build-tsan && TSAN_OPTIONS=ignore_noninstrumented_modules=1:suppressions=$(CURDIR)/.ci/tsan.supp:halt_on_error=1:second_deadlock_stack=1 \
	  ctest --output-on-failure -j $(JOBS) -L threads

fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCX_WITH_QT=OFF -DCX_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build-fuzz -j $(JOBS)

bench: deps
	cmake -S . -B build-bench -G Ninja -DCX_BENCH=ON -DCX_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=Release
	cmake --build build-bench -j $(JOBS)

clean:
	rm -rf $(BUILD) build-lib build-asan build-tsan build-fuzz build-bench out
