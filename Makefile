# Thin front over CMake: `make test` and `make demo` install what is missing, build, then run.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CTEST_ARGS ?=

.PHONY: all deps build test demo fuzz references clean
all: build

deps:
	@bash cmake/install-deps.sh

build: deps
	@test -f $(BUILD_DIR)/build.ninja || cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/toolchain-i686-mingw.cmake >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS)
	@bash cmake/wine-prefix.sh $(BUILD_DIR)

test: build
	@bash cmake/run-tests.sh $(BUILD_DIR) $(CTEST_ARGS)

demo: build
	@bash cmake/run-demo.sh $(BUILD_DIR)

# Runs every fuzz target for FUZZ_SECONDS (60) from fuzz/corpus/ (fuzz/run-fuzz.sh).
fuzz: deps
	@bash fuzz/run-fuzz.sh $(BUILD_DIR)

# The render tests' reference images, written anew from the bundled scenes and projects (on
# purpose only).
references: build
	@bash zbuffer/tests/make-references.sh $(BUILD_DIR)
	@bash host/tests/make-project-references.sh $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR)
