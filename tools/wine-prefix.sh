# Sourced: a private Wine prefix under the build folder, made once and reused.
init_wine_prefix() {
    export WINEPREFIX="$1"
    export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    if [ ! -f "$WINEPREFIX/.quillforge-ready" ]; then
        rm -rf "$WINEPREFIX"
        mkdir -p "$WINEPREFIX"
        wineboot -i >/dev/null 2>&1 || true
        wineserver -w
        touch "$WINEPREFIX/.quillforge-ready"
    fi
}
stop_wine() {
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
}
# A private prefix whose screen has `dpi` pixels per inch (Wine's LogPixels,
# read at the start of its server). Made once, under a lock so that programs
# started side by side wait for the one that makes it.
init_dpi_prefix() {
    local prefix=$1 dpi=$2
    mkdir -p "$(dirname "$prefix")"
    (
        flock 9
        export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
        if [ ! -f "$prefix/.quillforge-dpi-$dpi" ]; then
            rm -rf "$prefix"
            mkdir -p "$prefix"
            wineboot -i >/dev/null 2>&1 || true
            wineserver -w
            local key
            for key in 'HKCU\Control Panel\Desktop' \
                       'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts'; do
                wine reg add "$key" /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1 || exit 1
            done
            wineserver -w
            touch "$prefix/.quillforge-ready" "$prefix/.quillforge-dpi-$dpi"
        fi
    ) 9>"$prefix.lock"
    export WINEPREFIX="$prefix"
}
