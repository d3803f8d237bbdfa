# The two commands of the README, and a few more. Each installs what it needs first.
.PHONY: run test build run-win32 build-win32 test-linux test-win32 deps-linux deps-win32 clean bench install package \
	test-asan fuzz fuzz-short soak

JOBS ?= $(shell nproc)

# make run says so before it builds when there is no display to show the program on.
ifneq ($(filter run,$(or $(MAKECMDGOALS),run)),)
ifeq ($(QT_QPA_PLATFORM)$(DISPLAY)$(WAYLAND_DISPLAY),)
$(error zoddle: no display could be opened: neither DISPLAY (X11) nor WAYLAND_DISPLAY (Wayland) is set)
endif
endif

run: build
	./build/linux/zoddle

build: deps-linux
	cmake --preset linux >/dev/null
	cmake --build --preset linux -j $(JOBS)

test: test-linux test-win32 fuzz-short

test-linux: build
	ctest --preset linux -j $(JOBS)

deps-linux:
	./scripts/install-deps.sh linux

deps-win32:
	./scripts/install-deps.sh win32

build-win32: deps-win32
	cmake --preset win32 >/dev/null
	cmake --build --preset win32 -j $(JOBS)

run-win32: build-win32
	./scripts/wine.sh run "build/win32/Zoddle 32.exe"

# The Win32 suite under Wine, then the random user from the outside against the Win32 build (a Linux
# program: it comes with the Linux build).
OUTSIDE_SECONDS ?= 75
test-win32: build-win32 build
	./scripts/wine.sh ctest --preset win32 -j 1
	./tests/outside/run.sh build/linux/tests/outside_user win32 "build/win32/Zoddle 32.exe" \
		--seeds 1,2,3,4,5 --seconds $(OUTSIDE_SECONDS) --report build/win32/tests

clean:
	rm -rf build

# The Qt build with AddressSanitizer and UndefinedBehaviorSanitizer (leak checks on): every test of
# the Linux build, the random user included, in build/asan. Run by CI after make test.
test-asan: deps-linux
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

# The libFuzzer targets of the portrait decoder, FUZZ_SECONDS each (make test runs them briefly).
FUZZ_SECONDS ?= 60
fuzz: deps-linux
	JOBS=$(JOBS) ./tests/fuzz/run.sh $(FUZZ_SECONDS)

fuzz-short: deps-linux
	JOBS=$(JOBS) ./tests/fuzz/run.sh 8

# Long runs, not part of test: the random user with fresh seeds and the window soak on both builds.
soak: build build-win32
	./tests/model/soak.sh

# Start-up, memory and first-open figures against bare-toolkit references (not part of test).
bench:
	./scripts/install-deps.sh bench
	JOBS=$(JOBS) ./bench/bench.sh

# Installs the Linux build under PREFIX (DESTDIR is honoured): make install PREFIX=$HOME/.local
PREFIX ?= /usr/local
install: build
	cmake --install build/linux --prefix "$(PREFIX)"

# build/linux/zoddle_2.00_amd64.deb, and build/linux/zoddle_2.00_win32.zip when the Windows build is there.
package: build
	cmake --build build/linux --target package
	@if [ -f "build/win32/Zoddle 32.exe" ]; then \
		cmake -DEXE="build/win32/Zoddle 32.exe" -DREADME=windows/texts/readme.txt \
		      -DOUTPUT=build/linux/zoddle_2.00_win32.zip -P packaging/win32_zip.cmake; \
	else echo "No build/win32/Zoddle 32.exe, so no Windows zip (make build-win32 makes one)."; fi
