# The two commands of the README, and a few more. Each installs what it needs first.
.PHONY: run test build run-win32 build-win32 test-linux test-win32 deps-linux deps-win32 clean bench install uninstall package \
	test-asan fuzz fuzz-short soak web run-web deps-web test-web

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

test: test-linux test-win32 test-web fuzz-short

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
# program: it comes with the Linux build), the captions and check states read from outside on every step.
OUTSIDE_SECONDS ?= 75
test-win32: build-win32 build
	./scripts/wine.sh ctest --preset win32 -j 1
	OUTSIDE_READ_EVERY=1 ./tests/outside/run.sh build/linux/tests/outside_user win32 "build/win32/Zoddle 32.exe" \
		--seeds 1,2,3,4,5 --seconds $(OUTSIDE_SECONDS) --report build/win32/tests
	./tests/outside/roads.sh build/linux/tests/outside_user win32 "build/win32/Zoddle 32.exe"

# The browser build: the page, its loader, the wasm file, pictures and font in build/web.
deps-web:
	./scripts/install-deps.sh web

web: deps-web
	cmake --preset web >/dev/null
	cmake --build --preset web -j $(JOBS)

# The behaviour suite on the page, in headless Chromium with real browser input; screenshots of every
# window in build/web/screenshots.
test-web: web
	cmake --preset web-test >/dev/null
	cmake --build --preset web-test -j $(JOBS)
	ctest --preset web-test -j $(JOBS)

# Serves build/web on this machine only (WEB_PORT=... for another port).
WEB_PORT ?= 8016
run-web: web
	@echo "Zoddle in the browser: http://127.0.0.1:$(WEB_PORT)/ (Ctrl+C stops serving)"
	cd build/web && python3 -m http.server $(WEB_PORT) --bind 127.0.0.1

clean:
	rm -rf build

# The Qt build with AddressSanitizer and UndefinedBehaviorSanitizer (leak checks on): every test of
# the Linux build, the random user included, in build/asan. Run by CI after make test.
test-asan: deps-linux
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

# The libFuzzer targets of the portrait decoder (the fuzz preset, clang), FUZZ_SECONDS each (make test runs
# them briefly).
FUZZ_SECONDS ?= 60
fuzz: deps-linux
	JOBS=$(JOBS) ./tests/fuzz/run.sh $(FUZZ_SECONDS)

fuzz-short: deps-linux
	JOBS=$(JOBS) ./tests/fuzz/run.sh 8

# Long runs, not part of test: the random user with fresh seeds and the window soak on both builds.
soak: build build-win32
	./tests/model/soak.sh

# Start-up, memory and first-open figures against bare-toolkit references (the bench and bench-win32
# presets; not part of test), then the browser build's against a bare page. BENCH_ONLY=qt, win32 or web
# for one part alone (make bench BENCH_ONLY=web: the browser's figures, a few minutes).
bench:
	./scripts/install-deps.sh $(if $(filter web,$(BENCH_ONLY)),web,bench)
	JOBS=$(JOBS) ./bench/bench.sh

# Installs the Linux build under PREFIX (DESTDIR is honoured), the program stripped: make install PREFIX=$HOME/.local
# make uninstall removes every file it put there and the folders it made (build/linux/install_record.txt).
PREFIX ?= /usr/local
install: build
	./packaging/install.sh install build/linux "$(PREFIX)"

uninstall:
	./packaging/install.sh uninstall build/linux

# build/linux/zoddle_2.00_amd64.deb, and build/linux/zoddle_2.00_win32.zip and zoddle_2.00_win32.msi when the
# Windows build is there.
package: build
	cmake --build build/linux --target package
	@if [ -f "build/win32/Zoddle 32.exe" ]; then \
		./scripts/install-deps.sh win32 && \
		cmake -DEXE="build/win32/Zoddle 32.exe" -DREADME=windows/texts/readme.txt \
		      -DOUTPUT=build/linux/zoddle_2.00_win32.zip -P packaging/win32_zip.cmake && \
		cmake -DEXE="build/win32/Zoddle 32.exe" -DREADME=windows/texts/readme.txt -DICON=assets/program_icon.ico \
		      -DWXS=packaging/zoddle.wxs -DOUTPUT=build/linux/zoddle_2.00_win32.msi -P packaging/win32_msi.cmake; \
	else echo "No build/win32/Zoddle 32.exe, so no Windows zip or installer (make build-win32 makes them)."; fi
