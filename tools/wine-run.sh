#!/usr/bin/env bash
# Runs one Windows program under Wine quietly; CTest's emulator for the tests.
# Under tools/test-win.sh, CTest names the slot this program got and the slot
# gives the Wine prefix and the display; with a WINEPREFIX and DISPLAY of its
# own, those are used; alone, this falls back to a prefix under build/.
if [ -n "${CTEST_RESOURCE_GROUP_0_WINE:-}" ] && [ -n "${QF_WINE_SLOT_DIR:-}" ]; then
    slot=${CTEST_RESOURCE_GROUP_0_WINE#id:}
    slot=${slot%%,*}
    export WINEPREFIX="$QF_WINE_SLOT_DIR/$slot"
    DISPLAY=$(cat "$QF_WINE_SLOT_DIR/$slot.display")
    export DISPLAY
fi
: "${WINEPREFIX:=$(cd "$(dirname "$0")/.." && pwd)/build/wineprefix}"
export WINEPREFIX WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
exec wine "$@"
