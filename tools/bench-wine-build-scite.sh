#!/usr/bin/env bash
# Builds the yardstick editor (SciTE 5.3.3, win64, MinGW-w64) from the Debian source package
# unpacked in third_party/scite. Everything is built in a copy under build/, so the unpacked
# sources stay pristine and nothing of it is ever committed.
# Usage: tools/bench-wine-build-scite.sh [build-dir]   (prints the path of SciTE.exe)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
src="$root/third_party/scite"
out=${1:-$root/build/scite}
exe="$out/scite/bin/SciTE.exe"
if [[ -f "$exe" ]]; then echo "$exe"; exit 0; fi
[[ -d "$src/scite/win32" ]] || { echo "no SciTE sources in $src" >&2; exit 1; }
mkdir -p "$out"
# A copy left by an interrupted build is kept, so make resumes where it stopped.
[[ -d "$out/scite/win32" ]] || cp -a "$src/scintilla" "$src/lexilla" "$src/scite" "$out/"
cross=x86_64-w64-mingw32
tools=(CXX=$cross-g++-posix CC=$cross-gcc-posix AR=$cross-ar RANLIB=$cross-ranlib
       WINDRES=$cross-windres OS=Linux)
jobs=${JOBS:-2}
log="$out/build.log"
{
  # Scintilla's own makefile already links its DLL statically.
  make -C "$out/scintilla/win32" -j"$jobs" "${tools[@]}"
  # Lexilla and SciTE take the Windows branch of their makefiles only when windir is set;
  # the C++ runtime is linked in so Wine needs no MinGW DLLs.
  make -C "$out/lexilla/src" -j"$jobs" "${tools[@]}" windir=1 \
      LDFLAGS="-shared -mwindows -Wl,--kill-at -static"
  # Only SciTE.exe (with its DLLs and property files): the statically linked Sc1.exe
  # would double the build time for nothing the benchmark uses.
  make -C "$out/scite/win32" -j"$jobs" "${tools[@]}" LDLIBS=-static PROGSTATIC= all \
      CPPFLAGS='-DBUILD_DATE="\"benchmark build\""'
} >"$log" 2>&1 || { tail -30 "$log" >&2; echo "SciTE build failed, see $log" >&2; exit 1; }
[[ -f "$exe" ]] || { echo "SciTE build produced no $exe" >&2; exit 1; }
echo "$exe"
