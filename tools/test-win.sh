#!/usr/bin/env bash
# Runs the Windows tests under Wine: a private Xvfb display and a private Wine
# prefix under the build folder; nothing is left running afterwards.
set -uo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build/win}
source tools/xvfb.sh
source tools/wine-prefix.sh
cleanup() { stop_wine; stop_xvfb; }
trap cleanup EXIT
start_xvfb
init_wine_prefix "$PWD/$BUILD/wineprefix"
# Extra arguments go to CTest, e.g. `tools/test-win.sh build/win -R win_search`.
(cd "$BUILD" && ctest --output-on-failure --timeout 300 "${@:2}")
