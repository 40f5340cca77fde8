#!/usr/bin/env bash
# Starts the editor under Wine. With a display it simply runs there; without
# one it runs on a private Xvfb, writes build/screenshot.png and ends.
set -uo pipefail
cd "$(dirname "$0")/.."
FILE=${1:-}
EXE=build/win/quillforge.exe
# QF_DPI=144 (or any DPI) runs it on a screen of that DPI, in a prefix of its own.
PREFIX="$PWD/build/wineprefix-run"
source tools/wine-prefix.sh
init_prefix() {
    if [ -n "${QF_DPI:-}" ] && [ "$QF_DPI" != 96 ]; then init_dpi_prefix "$PREFIX-dpi$QF_DPI" "$QF_DPI"
    else init_wine_prefix "$PREFIX"; fi
}
args=()
# A Linux path becomes the Windows form of its absolute path (drive Z:).
[ -n "$FILE" ] && args=("Z:$(realpath -m "$FILE" | tr / '\\')")
if [ -n "${DISPLAY:-}" ]; then
    init_prefix
    exec wine "$EXE" "${args[@]}"
fi
source tools/xvfb.sh
cleanup() { stop_wine; stop_xvfb; }
trap cleanup EXIT
start_xvfb
init_prefix
wine "$EXE" "${args[@]}" &
sleep "${QF_SCREENSHOT_DELAY:-6}"
import -window root build/screenshot.png
echo "screenshot: $PWD/build/screenshot.png"
