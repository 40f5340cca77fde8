#!/usr/bin/env bash
# Runs one Windows program under Wine quietly; CTest's emulator for the tests.
# Under tools/test-win.sh, the program takes a free slot, whose Wine prefix and
# display it uses while it runs; with a WINEPREFIX and DISPLAY of its own, those
# are used; alone, this falls back to a prefix under build/. With QF_DPI set (a CTest
# ENVIRONMENT property) to another value than 96, the program runs in a prefix
# of its own whose screen has that DPI.
# The program writes into a file, shown as it grows until the program has
# ended: CTest waits until nothing holds its output any more, and a process the
# program started (Wine's or the program's own) that outlives it would
# otherwise turn a finished run into a time-out. Such a process is named after
# the output.
run_program() {
    local out program status holders="" process
    out=$(mktemp "${TMPDIR:-/tmp}/qf-wine-run.XXXXXX") || exit 1
    wine "$@" >"$out" 2>&1 &
    program=$!
    tail -n +1 -s 0.2 -f --pid="$program" "$out"
    wait "$program"
    status=$?
    # In a slot Wine's own background processes started before the program;
    # alone, they start with it and hold its output too.
    if [ -n "${QF_WINE_SLOT:-}" ]; then
        for process in $(find /proc/[0-9]*/fd -maxdepth 1 -lname "$out" 2>/dev/null | sed 's|/fd/.*||' | sort -u); do
            holders+=$'\n'"  ${process#/proc/} $(tr '\0' ' ' <"$process/cmdline" 2>/dev/null)"
        done
        [ -n "$holders" ] && echo "wine-run: still running after the program, holding its output:$holders" >&2
    fi
    rm -f "$out"
    return $status
}
if [ -n "${QF_WINE_SLOT_DIR:-}" ] && [ -z "${QF_WINE_SLOT:-}" ]; then
    # CTest runs as many programs at once as there are slots, so one is free:
    # the first free one is taken and held until the program ends. The lock
    # belongs to flock alone (-o), so nothing the program starts keeps it.
    # 75 means "taken"; a program that itself ended with 75 would run again.
    for ((slot = 0; slot < QF_WINE_SLOTS; ++slot)); do
        QF_WINE_SLOT=$slot flock -n -o -E 75 "$QF_WINE_SLOT_DIR/$slot.lock" "$0" "$@"
        status=$?
        [ "$status" -ne 75 ] && exit "$status"
    done
    # None free (more programs than slots): wait for one of them.
    slot=$(($$ % QF_WINE_SLOTS))
    QF_WINE_SLOT=$slot exec flock -o "$QF_WINE_SLOT_DIR/$slot.lock" "$0" "$@"
fi
if [ -n "${QF_WINE_SLOT:-}" ]; then
    export WINEPREFIX="$QF_WINE_SLOT_DIR/$QF_WINE_SLOT"
    DISPLAY=$(cat "$QF_WINE_SLOT_DIR/$QF_WINE_SLOT.display")
    export DISPLAY
fi
: "${WINEPREFIX:=$(cd "$(dirname "$0")/.." && pwd)/build/wineprefix}"
export WINEPREFIX WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
if [ -n "${QF_DPI:-}" ] && [ "$QF_DPI" != 96 ]; then
    source "$(dirname "$0")/wine-prefix.sh"
    source "$(dirname "$0")/xvfb.sh"
    # Under tools/test-win.sh the slots' template prefix is ready and idle.
    init_dpi_prefix "$WINEPREFIX-dpi$QF_DPI" "$QF_DPI" "${QF_WINE_SLOT_DIR:+$(dirname "$QF_WINE_SLOT_DIR")/wineprefix}" || exit 1
    # A display of its own, as large as a 1280 x 1024 screen at that DPI.
    QF_XVFB_SCREEN="$((1280 * QF_DPI / 96))x$((1024 * QF_DPI / 96))x24" start_xvfb
    run_program "$@"
    status=$?
    # This prefix's server and display are no one else's: they end with the program.
    wineserver -k 2>/dev/null
    wineserver -w 2>/dev/null
    stop_xvfb
    exit $status
fi
run_program "$@"
