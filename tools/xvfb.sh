# Sourced by the scripts that need a private X display: starts Xvfb on a free
# display number and sets DISPLAY; stop_xvfb ends it again. QF_XVFB_SCREEN
# chooses another screen size (such as 2560x2048x24 for a look at 192 DPI).
start_xvfb() {
    local fdfile
    fdfile=$(mktemp)
    Xvfb -displayfd 3 -screen 0 "${QF_XVFB_SCREEN:-1280x1024x24}" -nolisten tcp 3>"$fdfile" >/dev/null 2>&1 &
    QF_XVFB_PID=$!
    for _ in $(seq 100); do
        [ -s "$fdfile" ] && break
        sleep 0.1
    done
    DISPLAY=":$(head -n1 "$fdfile")"
    export DISPLAY
    rm -f "$fdfile"
}
stop_xvfb() {
    if [ -n "${QF_XVFB_PID:-}" ]; then
        kill "$QF_XVFB_PID" 2>/dev/null || true
        wait "$QF_XVFB_PID" 2>/dev/null || true
        QF_XVFB_PID=
    fi
}
