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

asan-test: deps
	cmake -S . -B build-asan -G Ninja -DCX_WITH_QT=OFF -DCX_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

tsan-test: deps
	cmake -S . -B build-tsan -G Ninja -DCX_WITH_QT=OFF -DCX_TSAN=ON -DCMAKE_BUILD_TYPE=Debug
	cmake --build build-tsan -j $(JOBS)
	cd build-tsan && ctest --output-on-failure -j $(JOBS) -R 'Concurren|Thread'

fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCX_WITH_QT=OFF -DCX_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build-fuzz -j $(JOBS)

bench: deps
	cmake -S . -B build-bench -G Ninja -DCX_BENCH=ON -DCX_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=Release
	cmake --build build-bench -j $(JOBS)

clean:
	rm -rf $(BUILD) build-lib build-asan build-tsan build-fuzz build-bench out
