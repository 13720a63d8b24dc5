#!/usr/bin/env bash
# Whole-process figures of the command-line tool, with the peers where they
# are installed (chordii and ps2pdf are not needed by anything else).
#
#   bench/cli-speed.sh BUILD-DIR [WORK-DIR]
#
# BUILD-DIR holds app/cli/cantabrix and bench/bare_reads (make bench builds
# both in build-bench/). The corpora are made with make-corpus (the path is
# taken from $MAKE_CORPUS, default /work/shared/bench/make-corpus) in
# WORK-DIR (default a new temporary folder). Times are hyperfine -N medians
# (a command's exit status is ignored: check exits 1 with warnings),
# memory the peak resident size from /usr/bin/time. Run it on an otherwise
# idle machine.
set -euo pipefail

build=$(cd "${1:?usage: cli-speed.sh BUILD-DIR [WORK-DIR]}" && pwd)
work=${2:-$(mktemp -d)}
corpus_tool=${MAKE_CORPUS:-/work/shared/bench/make-corpus}
tool=$build/app/cli/cantabrix
bare=$build/bench/bare_reads
runs=${RUNS:-10}
mkdir -p "$work"
export CANTABRIX_HOME=$work/home LC_ALL=C.UTF-8
mkdir -p "$CANTABRIX_HOME"

corpus() { # name count [options]
  local name=$1 count=$2
  shift 2
  [ -d "$work/$name" ] || "$corpus_tool" -q -n "$count" --songbook "$work/$name.sgb" "$@" "$work/$name"
}
# Latin-1 and UTF-8 only, so chordii reads the same songs.
corpus s1 1 --seed 1 --utf16-share 0 --utf8bom-share 0 --latin1-share 1
corpus s1000 1000 --seed 1 --utf16-share 0 --utf8bom-share 0 --latin1-share 1
corpus s10000 10000 --seed 7 --subdirs 20

peak() { # prints the peak resident size in MB of the command
  /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1 | awk '{printf "%.1f MB", $1 / 1024}'
}
median() { # hyperfine's median of one command, in ms
  hyperfine -N -i -w 2 -r "$runs" --export-json "$work/h.json" "$1" >/dev/null 2>&1
  python3 -c 'import json,sys; print("%.1f ms" % (json.load(open(sys.argv[1]))["results"][0]["median"] * 1000))' "$work/h.json"
}

songs() { (cd "$work/$1" && find . -name '*.cho' | sort | sed 's|^\./||'); }

echo "| task | cantabrix | peer |"
echo "|---|---|---|"
for n in 1 1000; do
  t=$(median "$tool export --songs $work/s$n -o $work/out.txt $work/s$n.sgb")
  p="-"
  if command -v chordii >/dev/null; then
    p=$(cd "$work/s$n" && median "chordii -o $work/out.ps $(songs s$n | tr '\n' ' ')")" (chordii to PostScript)"
  fi
  echo "| text export, $n songs | $t | $p |"
done
for format in rtf html; do
  echo "| $format export, 1,000 songs | $(median "$tool export --format $format --songs $work/s1000 -o $work/out.$format $work/s1000.sgb") | - |"
done
pdf="$tool export --format pdf --paper Letter --songs $work/s1000 -o $work/out.pdf $work/s1000.sgb"
t=$(median "$pdf")
m=$(peak $pdf)
size=$(stat -c %s "$work/out.pdf")
p="-"
if command -v chordii >/dev/null && command -v ps2pdf >/dev/null; then
  (cd "$work/s1000" && chordii -P letter -o "$work/peer.ps" $(songs s1000) 2>/dev/null)
  ps2pdf "$work/peer.ps" "$work/peer.pdf"
  p="$(stat -c %s "$work/peer.pdf") B with grids"
  (cd "$work/s1000" && chordii -G -P letter -o "$work/peerG.ps" $(songs s1000) 2>/dev/null)
  ps2pdf "$work/peerG.ps" "$work/peerG.pdf"
  p="$p, $(stat -c %s "$work/peerG.pdf") B without (-G) (chordii + ps2pdf)"
fi
echo "| PDF, 1,000 songs | $t, $size B, peak $m | $p |"
# The same without chord grids ("Print Grids" off, in settings of its own),
# beside chordii -G.
nogrids=$work/home-nogrids
if [ ! -d "$nogrids" ]; then
  mkdir -p "$nogrids"
  printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Quillfen\\Cantabrix]\r\n"Print Grids"="no"\r\n\r\n' |
    iconv -f UTF-8 -t UTF-16LE | { printf '\377\376'; cat; } >"$work/nogrids.reg"
  CANTABRIX_HOME=$nogrids "$tool" settings import "$work/nogrids.reg"
fi
CANTABRIX_HOME=$nogrids $pdf
echo "| PDF without grids, 1,000 songs | $(stat -c %s "$work/out.pdf") B | - |"
pdf10="$tool export --format pdf --paper Letter --songs $work/s10000 --recurse -o $work/out10.pdf $work/s10000.sgb"
echo "| PDF, 10,000 songs: peak memory | $(peak $pdf10) | - |"
echo "| list, 10,000 songs | $(median "$tool list --recurse $work/s10000"), peak $(peak $tool list --recurse "$work/s10000") | bare reads $(median "$bare $work/s10000") |"
# check exits with 1 when it prints warnings (-i above lets it).
echo "| check, 10,000 songs | $(median "$tool check --recurse $work/s10000") | list $(median "$tool list --recurse $work/s10000") |"
