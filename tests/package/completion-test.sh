#!/usr/bin/env bash
# The shell completion of cantabrix, as made from its help text: commands,
# options, option values and file names by type.
#   completion-test.sh COMPLETION-DIR
set -uo pipefail
folder=$(realpath "$1")
completion=$folder/cantabrix
work=$(mktemp -d "${TMPDIR:-/tmp}/cx-completion-XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

mkdir -p "$work/files/Set Lists"
touch "$work/files/"{gig.sgb,Old.SGB,amazing-grace.cho,shenandoah.chordpro,notes.txt,cover.png}

# Prints what completes the last word of the command line given, sorted, on
# one line.
complete_line() {
  (
    cd "$work/files" || exit 1
    # shellcheck source=/dev/null
    source "$completion"
    read -r -a COMP_WORDS <<< "$1"
    [[ $1 == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    _cantabrix
    printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd ' ' -
  )
}

bash -n "$completion" || fail "bash cannot read $completion"
complete_line "cantabrix " > /dev/null 2> "$work/err" || fail "completion failed"
[ -s "$work/err" ] && fail "completion wrote errors: $(cat "$work/err")"

cases=(
  "cantabrix |--help --version -h check chords export import list settings"
  "cantabrix ex|export"
  "cantabrix settings |export import"
  "cantabrix export --format |chordpro html pdf rtf text"
  "cantabrix export --format p|pdf"
  "cantabrix export --pa|--pages --paper"
  "cantabrix export --paper |A4 Letter"
  "cantabrix export --transpose |"
  "cantabrix export --no-chords --t|--toc --toc-only --transpose"
  "cantabrix export --o|--output"
  "cantabrix chords --u|--ukulele --user"
  "cantabrix list --|--no-recurse --recurse --songs"
  "cantabrix list |Set Lists"
  "cantabrix export --songs |Set Lists"
  "cantabrix export |Old.SGB Set Lists amazing-grace.cho gig.sgb shenandoah.chordpro"
  "cantabrix export -o book.pdf g|gig.sgb"
  "cantabrix export -o |Old.SGB Set Lists amazing-grace.cho cover.png gig.sgb notes.txt shenandoah.chordpro"
  "cantabrix import |Set Lists notes.txt"
  "cantabrix import notes.txt -o |Set Lists amazing-grace.cho"
  "cantabrix settings import c|cover.png"
  "cantabrix check --recurse |Set Lists amazing-grace.cho shenandoah.chordpro"
)
for case in "${cases[@]}"; do
  line=${case%%|*}
  want=${case#*|}
  got=$(complete_line "$line")
  [ "$got" = "$want" ] || fail "'$line': got '$got', want '$want'"
done

if command -v zsh > /dev/null; then
  zsh -n "$folder/_cantabrix" || fail "zsh cannot read $folder/_cantabrix"
else
  echo "SKIP: zsh is not installed; its completion was not read"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "completion: ${#cases[@]} command lines complete as expected"
