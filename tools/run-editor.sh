#!/usr/bin/env bash
# Starts the editor under Wine. With a display it simply runs there; without
# one it runs on a private Xvfb, writes build/screenshot.png and ends.
set -uo pipefail
cd "$(dirname "$0")/.."
FILE=${1:-}
EXE=build/win/quillforge.exe
source tools/wine-prefix.sh
args=()
# A Linux path becomes the Windows form of its absolute path (drive Z:).
[ -n "$FILE" ] && args=("Z:$(realpath -m "$FILE" | tr / '\\')")
if [ -n "${DISPLAY:-}" ]; then
    init_wine_prefix "$PWD/build/wineprefix-run"
    exec wine "$EXE" "${args[@]}"
fi
source tools/xvfb.sh
cleanup() { stop_wine; stop_xvfb; }
trap cleanup EXIT
start_xvfb
init_wine_prefix "$PWD/build/wineprefix-run"
wine "$EXE" "${args[@]}" &
sleep "${QF_SCREENSHOT_DELAY:-6}"
import -window root build/screenshot.png
echo "screenshot: $PWD/build/screenshot.png"
