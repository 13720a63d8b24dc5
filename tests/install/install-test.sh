#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a desktop reads
# from it: the programs, their shared files, desktop entries, icons, the file
# types and the manual page.
#   install-test.sh BUILD-DIR SOURCE-DIR
set -uo pipefail
build=$1
source=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/cx-install-XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if ! cmake --install "$build" --prefix "$prefix" > "$work/install.log" 2>&1; then
  cat "$work/install.log"
  echo "FAIL: cmake --install"
  exit 1
fi

# Every path the install reported is there.
installed=0
while IFS= read -r line; do
  case $line in
    *"Installing: "* | *"Up-to-date: "*) path=${line#*: } ;;
    *) continue ;;
  esac
  installed=$((installed + 1))
  [ -e "$path" ] || [ -L "$path" ] || fail "installed path missing: $path"
done < "$work/install.log"
[ "$installed" -gt 0 ] || fail "the install reported no files"

for program in cantabrix CXImporter; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program is not installed"
done
# The installed tool finds its PDF export program.
if [ -x "$prefix/bin/cantabrix" ]; then
  song=$(find "$prefix/share/cantabrix/examples" -name '*.cho' | sort | head -n 1)
  if [ -z "$song" ]; then
    fail "no example song installed"
  elif ! CANTABRIX_HOME=$work/home "$prefix/bin/cantabrix" export --format pdf -o "$work/song.pdf" "$song" > "$work/export.log" 2>&1; then
    fail "the installed cantabrix cannot export: $(cat "$work/export.log")"
  elif [ ! -s "$work/song.pdf" ]; then
    fail "the installed cantabrix exported nothing"
  fi
fi
[ -f "$prefix/share/cantabrix/examples/demo.sgb" ] || fail "examples are not in share/cantabrix"
if [ -d "$source/resources/help" ]; then
  [ -d "$prefix/share/cantabrix/help" ] || fail "help pages are not in share/cantabrix"
fi

# Desktop entries: valid, their program installed, their icon installed.
entries=("$prefix"/share/applications/*.desktop)
[ -e "${entries[0]}" ] || fail "no desktop entry installed"
for entry in "${entries[@]}"; do
  [ -e "$entry" ] || continue
  if command -v desktop-file-validate > /dev/null; then
    out=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate $entry: $out"
    if grep -Eq '(error|warning):' <<< "$out"; then fail "desktop-file-validate $entry: $out"; fi
  else
    echo "SKIP: desktop-file-validate is not installed"
  fi
  exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
  [ -x "$prefix/bin/$exec_program" ] || fail "$entry starts $exec_program, which is not in bin/"
  icon=$(sed -n 's/^Icon=//p' "$entry")
  [ -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "$entry: no scalable icon $icon"
done
if [ -x "$prefix/bin/CX02" ]; then
  grep -q '^Exec=CX02 %f$' "$prefix/share/applications/org.quillfen.Cantabrix.desktop" ||
    fail "the main program's entry does not open a songbook"
  grep -q '^MimeType=.*application/x-cantabrix-songbook;' "$prefix/share/applications/org.quillfen.Cantabrix.desktop" ||
    fail "the main program's entry does not take songbooks"
fi

# Icons: a PNG of its own size in every folder.
for size in 16 24 32 48 64 128 256; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/org.quillfen.Cantabrix.png
  if [ ! -f "$png" ]; then fail "no ${size}px icon"; continue; fi
  [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$png is not a PNG"
  width=$((16#$(od -An -tx1 -j16 -N4 "$png" | tr -d ' \n')))
  height=$((16#$(od -An -tx1 -j20 -N4 "$png" | tr -d ' \n')))
  [ "$width" = "$size" ] && [ "$height" = "$size" ] || fail "$png is ${width}x${height}"
done

# File types: well-formed, and the desktop's database reads them.
mime=$prefix/share/mime/packages/org.quillfen.Cantabrix.xml
xmllint --noout "$mime" || fail "xmllint $mime"
if command -v update-mime-database > /dev/null; then
  update-mime-database "$prefix/share/mime" > "$work/mime.log" 2>&1 || fail "update-mime-database: $(cat "$work/mime.log")"
  for glob in 'application/x-cantabrix-songbook:\*.sgb' 'text/x-chordpro:\*.cho' 'text/x-chordpro:\*.chordpro' \
              'text/x-chordpro:\*.chopro' 'text/x-chordpro:\*.crd'; do
    grep -q ":$glob" "$prefix/share/mime/globs2" || fail "no glob $glob in the MIME database"
  done
fi

# The manual page renders and carries the help text.
page=$prefix/share/man/man1/cantabrix.1.gz
if [ ! -f "$page" ]; then
  fail "no manual page"
else
  LC_ALL=C MANWIDTH=100 man -l "$page" 2> "$work/man.err" | col -bx > "$work/man.txt"
  [ -s "$work/man.txt" ] || fail "man -l rendered nothing: $(cat "$work/man.err")"
  grep -Eiq 'warning|error' "$work/man.err" && fail "man -l complained: $(cat "$work/man.err")"
  grep -q '^NAME' "$work/man.txt" || fail "the manual page has no NAME section"
  # Every indented line of the help (commands and options) stands in the page as it is.
  CANTABRIX_HOME=$work/home "$prefix/bin/cantabrix" --help > "$work/help.txt"
  while IFS= read -r line; do
    case $line in
      " "*) grep -qF -- "${line#"${line%%[! ]*}"}" "$work/man.txt" || fail "help line missing from the manual page: $line" ;;
    esac
  done < "$work/help.txt"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "install into $prefix: all checks passed ($installed files)"
