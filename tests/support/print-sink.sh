#!/bin/sh
# The test printer's port: receives one PostScript job from Wine's spooler on
# standard input and turns it into positioned text (job.xml, written last, so
# its appearance means the job is complete) and small PNG pages to look at.
out="$1"
mkdir -p "$out"
cat > "$out/job.ps"
rm -f "$out"/page-*.png
gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=png16m -r50 -sOutputFile="$out/page-%d.png" "$out/job.ps" >/dev/null 2>&1
gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=txtwrite -dTextFormat=0 -sOutputFile="$out/job.xml.part" "$out/job.ps" >/dev/null 2>&1
mv "$out/job.xml.part" "$out/job.xml"
