#!/usr/bin/env bash
# Runs the Windows tests under Wine, several programs side by side. Each slot
# has a private Wine prefix (a copy of one template prefix, made once and kept
# under the build folder), its own wineserver for the run and its own Xvfb
# display; CTest runs as many programs at once as there are slots and each
# takes a free one (tools/wine-run.sh). Nothing is left running afterwards.
#   QF_WINE_SLOTS   how many programs run at once (default 4: on 2 cores
#                   the programs keep the processors busy, and 4 end the suite
#                   as soon as 6 do, about 100 s, with less load)
set -uo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build/win}
SLOTS=${QF_WINE_SLOTS:-4}
export QF_WINE_SLOTS=$SLOTS
source tools/xvfb.sh
source tools/wine-prefix.sh
export QF_WINE_SLOT_DIR="$PWD/$BUILD/wine-slots"
xvfb_pids=()
warming=()
cleanup() {
    local slot
    for ((slot = 0; slot < SLOTS; ++slot)); do
        [ -d "$QF_WINE_SLOT_DIR/$slot" ] && WINEPREFIX="$QF_WINE_SLOT_DIR/$slot" stop_wine
    done
    for QF_XVFB_PID in "${xvfb_pids[@]}"; do stop_xvfb; done
}
trap cleanup EXIT

init_wine_prefix "$PWD/$BUILD/wineprefix"
unmanaged_windows || exit 1
stop_wine
mkdir -p "$QF_WINE_SLOT_DIR"
for ((slot = 0; slot < SLOTS; ++slot)); do
    clone_wine_prefix "$WINEPREFIX" "$QF_WINE_SLOT_DIR/$slot"
    start_xvfb || exit 1
    xvfb_pids+=("$QF_XVFB_PID")
    echo "$DISPLAY" >"$QF_WINE_SLOT_DIR/$slot.display"
    # One server for the whole run: the programs of a slot share its start-up.
    # Wine's own background processes start here, not in a test, which would
    # hand them the test's output (CTest waits until nothing holds it).
    WINEPREFIX="$QF_WINE_SLOT_DIR/$slot" wineserver -p
    WINEPREFIX="$QF_WINE_SLOT_DIR/$slot" wine cmd /c exit </dev/null >/dev/null 2>&1 &
    warming+=($!)
done
wait "${warming[@]}"
unset WINEPREFIX DISPLAY

# Extra arguments go to CTest, e.g. `tools/test-win.sh build/win -R win_search`.
(cd "$BUILD" && ctest --output-on-failure --timeout 300 -j "$SLOTS" "${@:2}")
