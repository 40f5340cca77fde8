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
stop_wine() {
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
}
