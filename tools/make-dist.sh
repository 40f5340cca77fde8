#!/usr/bin/env bash
# Packs dist/quillforge-win64.zip: the exe and a short text on how to use it.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build/win}
rm -rf dist/stage && mkdir -p dist/stage
cp "$BUILD/quillforge.exe" dist/stage/
x86_64-w64-mingw32-strip dist/stage/quillforge.exe
cp tools/dist-readme.txt dist/stage/README.txt
rm -f dist/quillforge-win64.zip
(cd dist/stage && zip -q ../quillforge-win64.zip quillforge.exe README.txt)
rm -rf dist/stage
echo "dist/quillforge-win64.zip"
