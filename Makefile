# The two commands that matter: `make run` and `make test`. Both install what is missing first.
BUILD       ?= build
ASAN_BUILD  ?= build-asan
FUZZ_BUILD  ?= build-fuzz
FUZZ_SECONDS ?= 600
CMAKE_FLAGS ?=
EDITOR_BIN  := $(BUILD)/bin/channel-editor
SAMPLE      := examples/sample.qds

.PHONY: all deps configure build run test test-main test-asan bench fuzz simulate format clean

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

test: test-main test-asan

test-main: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 600

# The channel database and the receiver image once more, under AddressSanitizer and UBSan.
test-asan: deps
	@[ -f $(ASAN_BUILD)/build.ninja ] || cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	    -DQDS_CORE_ONLY=ON -DQDS_SANITIZE=ON
	cmake --build $(ASAN_BUILD)
	cd $(ASAN_BUILD) && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 \
	    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure --timeout 600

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
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
