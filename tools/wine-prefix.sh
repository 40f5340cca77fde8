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
    if [ ! -f "$WINEPREFIX/.quillforge-no-crash-dialog" ]; then
        no_crash_dialog && touch "$WINEPREFIX/.quillforge-no-crash-dialog" "$WINEPREFIX/.quillforge-ready"
    fi
}
# A program that crashes prints its backtrace and ends, instead of waiting on
# Wine's crash dialog until CTest's time-out.
no_crash_dialog() {
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1 || return 1
    wineserver -w
}
# A second prefix made from a ready one in a second or two: the program files
# (which Wine only reads) are hard links to the template's, everything else
# (registry, .ini files, which Wine rewrites) is a copy of its own. Made once;
# made again when the template is newer.
clone_wine_prefix() {
    local template="$1" dest="$2"
    if [ -f "$dest/.quillforge-ready" ] && [ ! "$template/.quillforge-ready" -nt "$dest/.quillforge-ready" ]; then
        return 0
    fi
    rm -rf "$dest"
    mkdir -p "$(dirname "$dest")"
    cp -a --link "$template" "$dest"
    rm -f "$dest/.quillforge-ready"
    find "$dest" -type f ! -iregex '.*\.\(dll\|exe\|nls\|sys\|drv\|ocx\|cpl\|acm\|tlb\|ds\|ax\|msstyles\|ttf\|fon\|mui\)' \
        -print0 | while IFS= read -r -d '' file; do
        cp -p "$file" "$file.qf-copy" && mv -f "$file.qf-copy" "$file"
    done
    touch "$dest/.quillforge-ready"
}
# For the tests' prefix: top-level windows that no window manager handles. The
# tests' displays run none, and for a managed window Wine waits up to two
# seconds for the manager to confirm each window hidden or destroyed: every
# message box answered and every frame ended cost a test two seconds. (The
# editor's own prefix keeps them managed, for a desktop that has a manager.)
unmanaged_windows() {
    [ -f "$WINEPREFIX/.quillforge-unmanaged" ] && return 0
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1 || return 1
    wineserver -w
    touch "$WINEPREFIX/.quillforge-unmanaged" "$WINEPREFIX/.quillforge-ready"
}
stop_wine() {
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
}
# A private prefix whose screen has `dpi` pixels per inch (Wine's LogPixels,
# read at the start of its server). Made once, under a lock so that programs
# started side by side wait for the one that makes it: a clone of template
# when that is a ready prefix whose server is not running (seconds), else a
# new prefix (a minute). Made again when the template has changed since.
init_dpi_prefix() {
    local prefix=$1 dpi=$2 template=${3:-}
    mkdir -p "$(dirname "$prefix")"
    (
        flock 9
        export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
        if [ ! -f "$prefix/.quillforge-dpi-$dpi" ] ||
            { [ -n "$template" ] && [ "$template/.quillforge-ready" -nt "$prefix/.quillforge-dpi-$dpi" ]; }; then
            rm -rf "$prefix"
            if [ -n "$template" ] && [ -f "$template/.quillforge-no-crash-dialog" ]; then
                clone_wine_prefix "$template" "$prefix"
            else
                mkdir -p "$prefix"
                wineboot -i >/dev/null 2>&1 || true
                wineserver -w
            fi
            local key
            for key in 'HKCU\Control Panel\Desktop' \
                       'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts'; do
                wine reg add "$key" /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1 || exit 1
            done
            no_crash_dialog || exit 1
            touch "$prefix/.quillforge-ready" "$prefix/.quillforge-dpi-$dpi"
        fi
    ) 9>"$prefix.lock"
    export WINEPREFIX="$prefix"
}
