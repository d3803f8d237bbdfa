# The two commands of the README, and a few more. Each installs what it needs first.
.PHONY: run test build run-win32 build-win32 test-linux test-win32 deps-linux deps-win32 clean bench install uninstall package \
	test-asan fuzz fuzz-short soak web run-web deps-web test-web test-packages test-look

JOBS ?= $(shell nproc)

# make run says so before it builds when there is no display to show the program on.
ifneq ($(filter run,$(or $(MAKECMDGOALS),run)),)
ifeq ($(QT_QPA_PLATFORM)$(DISPLAY)$(WAYLAND_DISPLAY),)
$(error zoddle: no display could be opened: neither DISPLAY (X11) nor WAYLAND_DISPLAY (Wayland) is set)
endif
endif

# make run builds the program alone; the tests are built by the targets that run them.
run: deps-linux
	cmake --preset linux >/dev/null
	cmake --build --preset linux -j $(JOBS) --target zoddle
	./build/linux/zoddle

build: deps-linux
	cmake --preset linux >/dev/null
	cmake --build --preset linux -j $(JOBS)

# Every suite runs to its end even when another failed; one summary at the end (scripts/run_suites.sh).
# MORE_SUITES=asan adds the sanitizer suite to the same run and summary (CI does). The side-by-side
# comparison of the three builds comes last.
test:
	./scripts/install-deps.sh all
	JOBS=$(JOBS) ./scripts/run_suites.sh linux win32 web fuzz $(MORE_SUITES) look

test-linux:
	JOBS=$(JOBS) ./scripts/run_suites.sh linux

deps-linux:
	./scripts/install-deps.sh linux

deps-win32:
	./scripts/install-deps.sh win32

build-win32: deps-win32
	cmake --preset win32 >/dev/null
	cmake --build --preset win32 -j $(JOBS)

run-win32: build-win32
	./scripts/wine.sh run "build/win32/Zoddle 32.exe"

# The Win32 suite under Wine, then the random user from the outside against the Win32 build and its roads.
test-win32:
	JOBS=$(JOBS) ./scripts/run_suites.sh win32

# The browser build in build/web: the page, its loader, the wasm file, pictures and font, the manifest and
# service worker, zoddle.html (all of it in one file), and .gz and .br copies beside each file.
deps-web:
	./scripts/install-deps.sh web

web: deps-web
	cmake --preset web >/dev/null
	cmake --build --preset web -j $(JOBS)

# The behaviour suite on the page, in headless Chromium with real browser input; screenshots of every
# window in build/web/screenshots.
test-web:
	JOBS=$(JOBS) ./scripts/run_suites.sh web

# Serves build/web on this machine only, compressed (WEB_PORT=... for another port).
WEB_PORT ?= 8016
run-web: web
	@python3 toolkit/web/site/serve.py --port $(WEB_PORT) build/web

clean:
	rm -rf build

# The Qt build with AddressSanitizer and UndefinedBehaviorSanitizer (leak checks on): every test of
# the Linux build, the random user included, in build/asan. Run by CI after make test.
test-asan:
	JOBS=$(JOBS) ./scripts/run_suites.sh asan

# The three builds side by side: every window's client area captured from the screen on each build and
# compared pixel by pixel for each pair; the likeness per window and pair printed, the pictures in
# build/side-by-side.
test-look:
	JOBS=$(JOBS) ./scripts/run_suites.sh look

# The libFuzzer targets of the portrait decoder (the fuzz preset, clang), FUZZ_SECONDS each (make test runs
# them briefly).
FUZZ_SECONDS ?= 60
fuzz: deps-linux
	JOBS=$(JOBS) ./tests/fuzz/run.sh $(FUZZ_SECONDS)

fuzz-short:
	JOBS=$(JOBS) ./scripts/run_suites.sh fuzz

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

# Every package into build/packages, as the systems they are for expect them (packaging/build_packages.sh):
# the Debian source package and zoddle_2.00-1_amd64.deb built from it by dpkg-buildpackage (the build's
# tests run on the way), and the Windows program, zoddle_2.00_win32.zip and the installers
# zoddle_2.00_win32.msi (for everyone) and zoddle_2.00_win32_user.msi (for one user).
package:
	./scripts/install-deps.sh packaging
	JOBS=$(JOBS) ./packaging/build_packages.sh build/packages

# The heavy packaging checks, not part of test: the packages of HEAD built twice in two folders at two
# times give the same bytes; lintian on the source and binary packages; the installers under Wine with
# msiexec (installed twice, upgraded, per user, uninstalled).
test-packages:
	./scripts/install-deps.sh packaging
	JOBS=$(JOBS) ./packaging/tests/packages_test.sh
