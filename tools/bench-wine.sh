#!/usr/bin/env bash
# make bench-wine: Quillforge against SciTE 5.3.3 (win64, built from the Debian
# source package in third_party/scite) on big generated MASM files, both under
# the same Wine on a private Xvfb, one editor after the other in every round.
# Prints the median time and peak memory of each step and the ratio
# Quillforge/SciTE. Everything it makes stays under build/benchwine.
#   ROUNDS=3 tools/bench-wine.sh      (default 2 rounds)
#   SIZES="10 100" tools/bench-wine.sh (only some of the files, in MiB; 300 is 300 MB)
#   EDITORS=quillforge tools/bench-wine.sh (only some of quillforge, scite, scite-bars and
#   bare, scite-bars being SciTE with its status bar and toolbar shown and bare a window
#   with one Scintilla pane and nothing else, the floor for Replace All)
#   STEPS="open styled menu:menu-open quit" tools/bench-wine.sh (these steps instead of
#   each size's own, for a quick look at one action)
#   SCITE_PROPS=file tools/bench-wine.sh (more SciTE properties for the run, e.g. to
#   try one of its settings; they are added to its local properties beside the files)
set -euo pipefail
cd "$(dirname "$0")/.."
ROUNDS=${ROUNDS:-2}
SIZES=${SIZES:-"10 50 100 300"}
OUT=$PWD/build/benchwine
QF_EXE=$PWD/build/win/quillforge.exe
mkdir -p "$OUT"

echo "== building SciTE 5.3.3 (win64), the driver and the file generator"
SCITE_EXE=$(tools/bench-wine-build-scite.sh "$PWD/build/scite")
[[ -f "$QF_EXE" ]] || { echo "no $QF_EXE: run make win first" >&2; exit 1; }
# The editor as shipped: without its debug sections. Wine reads a section whose
# place in the file is not on a page boundary into memory of its own, so 26 MiB
# of debug information came and went in the peak memory with every rebuild.
x86_64-w64-mingw32-strip -o "$OUT/quillforge.exe" "$QF_EXE"
QF_EXE=$OUT/quillforge.exe
x86_64-w64-mingw32-g++-posix -std=c++20 -O2 -static -o "$OUT/driver.exe" bench/wine/driver.cpp -lpsapi
x86_64-w64-mingw32-g++-posix -std=c++20 -O2 -static -I third_party/scite/scintilla/include -o "$OUT/bare_replace.exe" \
    bench/wine/bare_replace.cpp build/win/libscintilla.a -lgdi32 -luser32 -limm32 -lole32 -loleaut32 -luuid -lmsimg32 -lpsapi
GENERATOR=$(find build/bench -name lexer_bench -type f 2>/dev/null | head -n1 || true)

declare -A BYTES=([10]=$((10 << 20)) [50]=$((50 << 20)) [100]=$((100 << 20)) [300]=300000000)
for size in $SIZES; do
    generated="$OUT/big$size.generated"
    [[ -f "$generated" ]] && continue
    [[ -x "$GENERATOR" ]] || { echo "no lexer_bench: run make bench first" >&2; exit 1; }
    "$GENERATOR" --write "${BYTES[$size]}" "$generated"
done
# SciTE's shipped assembler settings are for NASM and fold no MASM block, so its
# Fold All would only colour and scan. Its local properties beside the files give
# it the block words our lexer folds on, so both editors do the same work (its
# lexer folds only on words it has coloured as directives).
# These words are all it gets: otherwise SciTE runs as shipped, and its memory
# at "open" on 100 MiB (about 560 MiB) is that of SciTE as shipped, not of these
# settings (without them it is the same). Two shipped defaults make it:
# - technology=1 (SciTEGlobal.properties, "if PLAT_WIN"): Scintilla draws with
#   Direct2D, which Wine runs on wined3d over OpenGL, here Mesa's software
#   renderer (llvmpipe) inside the editor's process: about 280 MiB whatever the
#   file's size (SciTE on a 1 MB file peaks at about 320 MiB). technology=0 in
#   SCITE_PROPS shows SciTE drawing with GDI (about 280 MiB in all). On a display
#   without GLX its Direct2D has nothing to draw on: the peak falls to the same
#   280 MiB but the pane shows no text, so such a figure is not comparable.
# - a file named on the command line is read synchronously (ofSynchronous in
#   SciTEBase.cxx) into the buffer's ordinary document, so file.size.large and
#   file.size.no.styles, which only its background loader applies, do not
#   apply: the 100 MiB text comes with 100 MiB of style bytes.
cat >"$OUT/SciTE.properties" <<'PROPS'
keywords4.*.asm=$(directive_nasm) proc endp struct macro endm union ends .while .endw .repeat .until .if .endif
keywords7.*.asm=proc struct macro union .while .repeat .if
keywords8.*.asm=endp endm ends .until .endw .endif
PROPS
[[ -n ${SCITE_PROPS:-} ]] && cat "$SCITE_PROPS" >>"$OUT/SciTE.properties"

# SciTE's language items are numbered from 1400 in the order of their
# "*language." keys (a sorted map) over the property files it imports.
scite_bin=$(dirname "$SCITE_EXE")
excluded=" $(sed -n '/^imports.exclude=/,/^[^\\]*$/p' "$scite_bin/SciTEGlobal.properties" |
    sed 's/^imports.exclude=//; s/\\$//' | tr '\n' ' ') "
languages=()
for props in "$scite_bin"/*.properties; do
    name=$(basename "$props" .properties)
    [[ $excluded == *" $name "* ]] && continue
    while IFS= read -r key; do languages+=("$key"); done < <(grep -o '^\*language\.[^=]*' "$props" || true)
done
mapfile -t languages < <(printf '%s\n' "${languages[@]}" | LC_ALL=C sort -u)
scite_language() {
    local i
    for i in "${!languages[@]}"; do [[ ${languages[$i]} == "*language.$1" ]] && { echo $((1400 + i)); return; }; done
    echo "SciTE has no language $1" >&2; exit 1
}
SCITE_C=$(scite_language c)
SCITE_ASM=$(scite_language assembler)

# Command numbers: Quillforge's from its resource header, SciTE's from SciTE.h.
qf_id() { awk -v n="$1" '$1 == "#define" && $2 == n { print $3 }' src/resources/ResourceIds.h; }
scite_id() { awk -v n="$1" '$1 == "#define" && $2 == n { print $3 }' third_party/scite/scite/src/SciTE.h; }

steps_for() {  # editor size
    if [[ -n ${STEPS:-} ]]; then echo "$STEPS"; return; fi
    # Per-key repaint with both editors' status bar and toolbar shown: SciTE as
    # shipped hides them, so this run of it shows them (Quillforge shows its own).
    # Replace All of every comma in 50 MiB (1.35 million) and its Undo, with both
    # editors' bars shown, beside the bare pane doing the same loop. SciTE's Undo
    # is sent to its pane (2176 is SCI_UNDO): its menu's Undo goes to the strip's
    # box, which holds the focus after a Replace All.
    local replace=""
    [[ $2 == 50 ]] && replace="replace:,:,,:$(grep -o , "$OUT/big50.generated" | wc -l)"
    if [[ $1 == scite-bars ]]; then
        [[ $2 == 100 ]] && echo "open caret:bars-caret-middle:middle caret:bars-caret-end:end quit"
        [[ $2 == 50 ]] && echo "open $replace:$(scite_id IDM_REPLACE):$(scite_id IDFINDWHAT):$(scite_id IDREPLACEWITH):$(scite_id IDREPLACEALL) key:replace-undo:2176 quit"
        return
    fi
    if [[ $1 == quillforge && $2 == 50 ]]; then
        # The system's Replace dialog: edt1, edt2 and psh2 (Replace All).
        echo "open $replace:$(qf_id IDM_REPLACE):1152:1153:1025 command:replace-undo:$(qf_id IDM_UNDO) quit"
        return
    fi
    [[ $2 == 50 || $1 == bare ]] && return
    local fold lang_c lang_asm save
    if [[ $1 == quillforge ]]; then
        fold=$(qf_id IDM_FOLD_ALL) lang_c=$(qf_id IDM_LANG_C) lang_asm=$(qf_id IDM_LANG_ASM) save=$(qf_id IDM_SAVE)
    else
        fold=$(scite_id IDM_TOGGLE_FOLDALL) lang_c=$SCITE_C lang_asm=$SCITE_ASM save=$(scite_id IDM_SAVE)
    fi
    # 2318 is SCI_DOCUMENTEND. Fold All runs on two sizes to show whether it grows
    # linearly; on 100 MiB it comes last, so the other steps see an unfolded text.
    # Both editors start it after the typing in the middle, so both colour the
    # second half again first (each colours only what it shows after an edit).
    case $2 in
    # Typing comes before the Save, which leaves the document unmodified again
    # (so that quitting asks nothing), and shows what a Save costs after an edit.
    10) echo "open menu:menu-open command:fold-all:$fold quit" ;;
    # Neither editor colours in idle time what lies beyond the view after an edit
    # (SciTE has idle.styling=0), so after the typing in the middle waiting for
    # the text to be "styled" would wait for ever; Fold All colours what is left
    # itself. SciTE's caret moves are timed in the run with its bars shown.
    100) if [[ $1 == quillforge ]]; then
            echo "open menu:menu-open command:language-c:$lang_c command:language-asm:$lang_asm" \
                "type:type-end:end type:type-middle:middle save:$save" \
                "caret:bars-caret-middle:middle caret:bars-caret-end:end command:fold-all:$fold quit"
        else
            echo "open menu:menu-open command:language-c:$lang_c command:language-asm:$lang_asm" \
                "type:type-end:end type:type-middle:middle save:$save command:fold-all:$fold quit"
        fi ;;
    300) echo "open key:go-to-end:2318 answer:answer-after-end:3 quit" ;;
    esac
}

source tools/xvfb.sh
source tools/wine-prefix.sh
cleanup() { stop_wine; stop_xvfb; }
trap cleanup EXIT
start_xvfb
init_wine_prefix "$OUT/wineprefix"

winpath() { echo "Z:$(realpath -m "$1" | tr / '\\')"; }
results="$OUT/results.txt"
: >"$results"
for round in $(seq "$ROUNDS"); do
    for size in $SIZES; do
        # Alternate which editor goes first, so neither always meets the machine in
        # the state the other leaves it in (memory freed, writes being flushed).
        read -r -a editors <<<"${EDITORS:-quillforge scite scite-bars bare}"
        if ((round % 2 == 0)); then
            for ((i = 0, j = ${#editors[@]} - 1; i < j; i++, j--)); do
                swap=${editors[i]} editors[i]=${editors[j]} editors[j]=$swap
            done
        fi
        for editor in "${editors[@]}"; do
            exe=$QF_EXE file="$OUT/big$size.asm" label=$editor
            # Every run starts from the generated text. The keys typed and saved
            # by the runs before would otherwise make its last line longer each
            # time (17,000 characters after a day of runs), and the typing at
            # the end would measure that line.
            cp "$OUT/big$size.generated" "$file"
            [[ $editor == scite* ]] && exe=$SCITE_EXE label=scite
            if [[ $editor == scite-bars ]]; then
                # The same file (a link) in a folder of its own, whose local
                # properties show SciTE's status bar and toolbar as ours are shown.
                mkdir -p "$OUT/bars"
                ln -f "$file" "$OUT/bars/big$size.asm"
                file="$OUT/bars/big$size.asm"
                { cat "$OUT/SciTE.properties"; printf 'statusbar.visible=1\ntoolbar.visible=1\n'; } >"$OUT/bars/SciTE.properties"
            fi
            if [[ $editor == bare ]]; then
                [[ $size == 50 ]] || continue
                echo "== round $round, bare Scintilla, ${size} MiB"
                timeout 1800 wine "$OUT/bare_replace.exe" "$(winpath "$file")" , ,, | tr -d '\r' | tee /dev/stderr |
                    awk -v s="$size" '!/^#/ { print "bare", s, $1, $2, $3 }' >>"$results" || true
                wineserver -w 2>/dev/null || true
                continue
            fi
            [[ -n $(steps_for "$editor" "$size") ]] || continue
            echo "== round $round, $editor, ${size} MiB"
            # shellcheck disable=SC2046
            timeout 1800 wine "$OUT/driver.exe" "$(winpath "$exe")" "$(winpath "$file")" \
                $(steps_for "$editor" "$size") | tr -d '\r' | tee /dev/stderr |
                awk -v e="$label" -v s="$size" '!/^#/ { print e, s, $1, $2, $3 }' >>"$results" || true
            wineserver -w 2>/dev/null || true
        done
    done
    # What a Save is judged against: the same bytes copied on the same disk, inside
    # Wine (with and without the flush to disk a Save does) and with cp.
    if [[ " $SIZES " == *" 100 "* && -z ${STEPS:-} ]]; then
        echo "== round $round, plain copies of 100 MiB"
        timeout 600 wine "$OUT/driver.exe" - "$(winpath "$OUT/big100.asm")" copy | tr -d '\r' | tee /dev/stderr |
            awk '!/^#/ { print "copy", 100, $1, $2, $3 }' >>"$results" || true
        cp "$OUT/big100.asm" "$OUT/big100.asm.copy"  # replaced below, as a Save replaces
        start=$(date +%s.%N)
        cp "$OUT/big100.asm" "$OUT/big100.asm.copy"
        end=$(date +%s.%N)
        echo "copy 100 cp $(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }') 0" | tee -a "$results"
        start=$(date +%s.%N)
        cp "$OUT/big100.asm" "$OUT/big100.asm.copy" && sync "$OUT/big100.asm.copy"
        end=$(date +%s.%N)
        echo "copy 100 cp+sync $(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }') 0" | tee -a "$results"
        rm -f "$OUT/big100.asm.copy"
    fi
done

python3 - "$results" <<'EOF'
import statistics, sys
rows = {}
for line in open(sys.argv[1]):
    editor, size, step, seconds, peak = line.split()
    rows.setdefault((size, step), {}).setdefault(editor, []).append((float(seconds), float(peak)))
print()
print(f"{'file':>8} {'step':<18} {'Quillforge s':>12} {'SciTE s':>9} {'ratio':>6} {'QF MiB':>8} {'SciTE MiB':>9} {'ratio':>6}")
copies = []
for (size, step), editors in rows.items():
    def median(editor, i):
        values = [v[i] for v in editors.get(editor, [])]
        return statistics.median(values) if values else float('nan')
    if 'copy' in editors:
        copies.append((size, step, median('copy', 0)))
        continue
    qs, ss, qm, sm = median('quillforge', 0), median('scite', 0), median('quillforge', 1), median('scite', 1)
    ratio = lambda a, b: f"{a / b:6.2f}" if b and b == b and a == a else "     -"
    print(f"{size + ' MiB':>8} {step:<18} {qs:>12.3f} {ss:>9.3f} {ratio(qs, ss)} {qm:>8.0f} {sm:>9.0f} {ratio(qm, sm)}")
    if 'bare' in editors:
        bs, bm = median('bare', 0), median('bare', 1)
        print(f"{'':>8} {'  bare Scintilla':<18} {bs:>12.3f} {'Quillforge/bare':>16} {ratio(qs, bs)} {bm:>8.0f}")
for size, step, seconds in copies:
    print(f"{size + ' MiB':>8} {'copy: ' + step:<18} {seconds:>12.3f}")
print("(medians of the rounds; peak = the process's largest memory so far; answer-after-end =")
print(" the slowest WM_NULL round trip in the 3 s after going to the end; menu-open = WM_INITMENU and")
print(" WM_INITMENUPOPUP, median of 50 and -max the slowest; type-* = one of 200 keys typed at the end or")
print(" the middle, median and -max the slowest, painting included; bars-caret-* = one of 200 caret")
print(" moves, both editors with their status bar and toolbar shown; replace-* = Replace All of every")
print(" comma and its Undo, both editors' bars shown, and a bare Scintilla pane doing the same; copy = no editor)")
EOF
