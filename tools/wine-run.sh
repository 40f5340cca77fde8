#!/usr/bin/env bash
# Runs one Windows program under Wine quietly; CTest's emulator for the tests.
# Under tools/test-win.sh, CTest names the slot this program got and the slot
# gives the Wine prefix and the display; with a WINEPREFIX and DISPLAY of its
# own, those are used; alone, this falls back to a prefix under build/. With QF_DPI set (a CTest
# ENVIRONMENT property) to another value than 96, the program runs in a prefix
# of its own whose screen has that DPI.
if [ -n "${CTEST_RESOURCE_GROUP_0_WINE:-}" ] && [ -n "${QF_WINE_SLOT_DIR:-}" ]; then
    slot=${CTEST_RESOURCE_GROUP_0_WINE#id:}
    slot=${slot%%,*}
    export WINEPREFIX="$QF_WINE_SLOT_DIR/$slot"
    DISPLAY=$(cat "$QF_WINE_SLOT_DIR/$slot.display")
    export DISPLAY
fi
: "${WINEPREFIX:=$(cd "$(dirname "$0")/.." && pwd)/build/wineprefix}"
export WINEPREFIX WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
if [ -n "${QF_DPI:-}" ] && [ "$QF_DPI" != 96 ]; then
    source "$(dirname "$0")/wine-prefix.sh"
    source "$(dirname "$0")/xvfb.sh"
    init_dpi_prefix "$WINEPREFIX-dpi$QF_DPI" "$QF_DPI" || exit 1
    # A display of its own, as large as a 1280 x 1024 screen at that DPI.
    QF_XVFB_SCREEN="$((1280 * QF_DPI / 96))x$((1024 * QF_DPI / 96))x24" start_xvfb
    wine "$@"
    status=$?
    # This prefix's server and display are no one else's: they end with the program.
    wineserver -k 2>/dev/null
    wineserver -w 2>/dev/null
    stop_xvfb
    exit $status
fi
exec wine "$@"
