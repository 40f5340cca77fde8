# Quillforge: the two everyday commands are `make run` and `make test`.
# Both install what is missing first (tools/setup.sh) and are quick afterwards.
SHELL := /bin/bash
FILE ?=
JOBS ?= $(shell nproc)
NATIVE := build/native
WIN := build/win
FUZZ := build/fuzz
BENCH := build/bench
# Looked up when a build folder is first configured, after the set-up has
# installed ccache (a fresh machine has none when make starts).
LAUNCHER = $(shell command -v ccache >/dev/null && echo -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
# Paths inside the clone are hashed relative to it and the build folder is not
# hashed (the objects carry no absolute path, see CMakeLists.txt): a fresh
# clone compiles from the cache the other clones filled.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1
# The precompiled headers (see CMakeLists.txt) are cached too: ccache takes a
# source compiled with one once the macros and times in it cannot differ.
export CCACHE_SLOPPINESS := pch_defines,time_macros

.PHONY: all setup native win run test test-native test-win dist fuzz bench bench-wine clean

all: native win

setup:
	@bash tools/setup.sh

$(NATIVE)/build.ninja: | setup
	cmake -S . -B $(NATIVE) -G Ninja -DQF_SANITIZE=ON $(LAUNCHER) >/dev/null

$(WIN)/build.ninja: | setup
	cmake -S . -B $(WIN) -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	    -DCMAKE_CROSSCOMPILING_EMULATOR=$(CURDIR)/tools/wine-run.sh $(LAUNCHER) >/dev/null

native: setup $(NATIVE)/build.ninja
	cmake --build $(NATIVE) -j $(JOBS)

win: setup $(WIN)/build.ninja
	cmake --build $(WIN) -j $(JOBS)

run: win
	@bash tools/run-editor.sh "$(FILE)"

test-native: native
	cd $(NATIVE) && ctest --output-on-failure -j $(JOBS)

test-win: win
	@bash tools/test-win.sh $(WIN)

test: test-native test-win

dist: win
	@bash tools/make-dist.sh $(WIN)

fuzz: setup
	CC=clang-14 CXX=clang++-14 cmake -S . -B $(FUZZ) -G Ninja -DQF_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo $(LAUNCHER) >/dev/null
	cmake --build $(FUZZ) -j $(JOBS) --target fuzzers

bench: setup
	cmake -S . -B $(BENCH) -G Ninja -DQF_BENCH=ON -DCMAKE_BUILD_TYPE=Release $(LAUNCHER) >/dev/null
	cmake --build $(BENCH) -j $(JOBS)

# Quillforge against SciTE 5.3.3 on big files under Wine (see tools/bench-wine.sh).
bench-wine: win bench
	@bash tools/bench-wine.sh

clean:
	rm -rf build dist
