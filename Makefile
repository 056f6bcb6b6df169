# The two commands that matter: `make run` and `make test`. Both install what is missing first.
BUILD       ?= build
ASAN_BUILD  ?= build-asan
FUZZ_BUILD  ?= build-fuzz
FUZZ_SECONDS ?= 600
CMAKE_FLAGS ?=
EDITOR_BIN  := $(BUILD)/bin/channel-editor
SAMPLE      := examples/sample.qds
WIN_BUILD   ?= build-windows
WIN_ZIP     := dist/channel-editor-1.0.0.4-win64.zip
WIN_SETUP   := dist/channel-editor-1.0.0.4-setup.exe
DEB         := dist/channel-editor_1.0.0.4-1_amd64.deb
DEB_BUILD   ?= build-deb
QT_WINDOWS_ARCHIVE := ../shared/toolchains/qt-6.4.2-mingw-w64-x86_64.tar.xz

.PHONY: all deps configure build run test test-loaded test-main test-asan test-windows-if-available windows \
        windows-installer \
        windows-build test-windows deb translations bench fuzz simulate format clean

all: build

deps:
	@bash scripts/install-deps.sh

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

configure: $(BUILD)/build.ninja

build: deps configure
	cmake --build $(BUILD)

# The editor with the sample image as its only argument, as the shell starts it for a .qds file.
run: build
	@if [ -f $(SAMPLE) ]; then exec $(EDITOR_BIN) $(SAMPLE); else exec $(EDITOR_BIN); fi

test: test-main test-asan test-windows-if-available

# `make test` beside two busy processes, as on a two-core machine shared with other builds.
test-loaded:
	@bash scripts/test-loaded.sh $(MAKE) --no-print-directory test

test-main: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 600

# The channel database and the receiver image once more, under AddressSanitizer and UBSan.
test-asan: deps
	@[ -f $(ASAN_BUILD)/build.ninja ] || cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	    -DQDS_CORE_ONLY=ON -DQDS_SANITIZE=ON
	cmake --build $(ASAN_BUILD)
	cd $(ASAN_BUILD) && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 \
	    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure --timeout 600

# The Windows pass needs the Windows Qt: the ready archive in ../shared, or one made before.
test-windows-if-available:
	@if [ -f $(QT_WINDOWS_ARCHIVE) ] || [ -f "$$(bash scripts/build-qt-windows.sh --print-prefix)/.ready" ]; then \
	    $(MAKE) --no-print-directory test-windows; \
	else \
	    echo "Windows tests skipped: no Windows Qt ($(QT_WINDOWS_ARCHIVE) is missing; scripts/build-qt-windows.sh builds it in about an hour)"; \
	fi

# Both programs cross-built for Windows with MinGW-w64 into $(WIN_BUILD)/, packed into $(WIN_ZIP).
windows-build: deps
	@bash scripts/build-qt-windows.sh
	@[ -f $(WIN_BUILD)/build.ninja ] || cmake -S . -B $(WIN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	    -DCMAKE_PREFIX_PATH="$$(bash scripts/build-qt-windows.sh --print-prefix)" \
	    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
	    -DQDS_HOST_BIN_DIR="$(CURDIR)/$(BUILD)/bin"
	cmake --build $(WIN_BUILD)

windows: windows-build
	@bash scripts/package-windows.sh $(WIN_BUILD) $(WIN_ZIP)

# The Windows installer (NSIS, Debian's makensis): per-user install, Start-menu entry, the .qds
# association, an uninstaller in the apps list.
windows-installer: windows
	@bash scripts/package-windows-installer.sh $(WIN_BUILD) 1.0.0.4 $(WIN_SETUP)

# The Windows build's tests under Wine; the COM-port end to end uses the Linux build's receiver-sim.
# Then the installer installs, runs and uninstalls in a fresh prefix.
test-windows: windows-installer build
	@bash scripts/test-windows.sh $(WIN_BUILD)
	@bash tests/package/WindowsInstallerTest.sh $(WIN_SETUP) $(SAMPLE)

# The Debian package: both programs, the desktop entry, the .qds type, icons, metainfo, manual
# pages, changelog. Its own build folder compiles only what the package holds, with Debian's
# hardening flags, and needs neither the tests' tools nor Wine or MinGW.
deb:
	@bash scripts/install-deps.sh --package
	@[ -f $(DEB_BUILD)/build.ninja ] || cmake -S . -B $(DEB_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DQDS_PACKAGE_ONLY=ON $(CMAKE_FLAGS)
	cmake --build $(DEB_BUILD)
	cd $(DEB_BUILD) && cpack -G DEB -B "$(CURDIR)/$(DEB_BUILD)/deb"
	@mkdir -p dist
	cp $(DEB_BUILD)/deb/$(notdir $(DEB)) $(DEB)
	@echo "Wrote $(DEB)"

# translations/*.ts brought up to date with the sources: new texts come in unfinished, texts gone
# from the sources are dropped. Translate the unfinished ones; the build names any left.
translations: configure
	cmake --build $(BUILD) --target translations

bench: build
	@for b in $(BUILD)/bin/*_bench; do [ -x "$$b" ] || continue; echo "== $$b"; "$$b" || exit 1; done

fuzz: deps
	@[ -f $(FUZZ_BUILD)/build.ninja ] || CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja \
	    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQDS_CORE_ONLY=ON -DQDS_FUZZ=ON
	cmake --build $(FUZZ_BUILD)
	mkdir -p fuzz-out/corpus
	$(FUZZ_BUILD)/bin/load_image_fuzz -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	    -artifact_prefix=fuzz-out/ fuzz-out/corpus tests/fixtures

simulate: build
	@bash scripts/simulate.sh

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(WIN_BUILD) $(DEB_BUILD) dist
