# Sourced by the scripts that need a private X display: starts Xvfb on a free
# display number and sets DISPLAY; stop_xvfb ends it again. Several displays:
# call start_xvfb again and keep DISPLAY and QF_XVFB_PID of each. QF_XVFB_SCREEN
# chooses another screen size (such as 2560x2048x24 for a look at 192 DPI).
start_xvfb() {
    local fifo number=""
    fifo=$(mktemp -u)
    mkfifo "$fifo"
    # Xvfb writes its display number to the pipe once it accepts clients.
    Xvfb -displayfd 3 -screen 0 "${QF_XVFB_SCREEN:-1280x1024x24}" -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
    QF_XVFB_PID=$!
    read -r -t 60 number <"$fifo" || true
    rm -f "$fifo"
    if [ -z "$number" ]; then
        echo "xvfb: no display number from Xvfb within 60 s" >&2
        return 1
    fi
    DISPLAY=":$number"
    export DISPLAY
}
stop_xvfb() {
    if [ -n "${QF_XVFB_PID:-}" ]; then
        kill "$QF_XVFB_PID" 2>/dev/null || true
        wait "$QF_XVFB_PID" 2>/dev/null || true
        QF_XVFB_PID=
    fi
}
