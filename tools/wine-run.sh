#!/usr/bin/env bash
# Runs one Windows program under Wine quietly; CTest's emulator for the tests.
# tools/test-win.sh provides WINEPREFIX and DISPLAY; alone, this falls back to
# a prefix under build/.
: "${WINEPREFIX:=$(cd "$(dirname "$0")/.." && pwd)/build/wineprefix}"
export WINEPREFIX WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
exec wine "$@"
