#!/usr/bin/env bash
# Prints the demo songbook through a real print system, as a user would:
# "CX02 -print -exit demo.sgb", Enter in the print dialog, and the songbook
# goes to the default printer of a CUPS daemon of the test's own: its own
# folders and a free port on 127.0.0.1, a PDF printer (cups-pdf) whose paper
# is set in the printer. The machine's own print service is never touched:
# the clients are pointed at the private daemon (CUPS_SERVER), and cups-pdf,
# which reads its settings from /etc/cups only, gets a settings file of the
# test's own through a private mount namespace in which the daemon runs.
#
# The PDF the printer writes must have as many pages as the command-line
# tool's PDF of the songbook on the same paper, every song title, and the
# printer's paper; the print system's page log names the job after the
# songbook.
#   cups-print-test.sh CX02 CANTABRIX SOURCE-DIR
set -uo pipefail
cx02=$1
cli=$2
source=$3
skip() {
  echo "SKIP: $*"
  exit 77
}
cupsd=/usr/sbin/cupsd
backend=/usr/lib/cups/backend/cups-pdf
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
[ -x "$cupsd" ] && command -v lpadmin > /dev/null || skip "CUPS is not installed (scripts/install-deps installs it)"
[ -f "$backend" ] && [ -f "$ppd" ] || skip "the PDF printer is not installed (printer-driver-cups-pdf)"
# cups-pdf runs only as root, and only a private mount gives it settings of
# the test's own.
[ "$(id -u)" -eq 0 ] || skip "the PDF printer of CUPS runs only in a print system started as root"
unshare --mount --propagation private true 2> /dev/null ||
  skip "no private mount namespace here, so the PDF printer cannot get settings of its own"
# Where AppArmor confines the daemon, it reaches only the system's own folders.
grep -qs 'cupsd' /sys/kernel/security/apparmor/profiles &&
  skip "AppArmor confines cupsd to the print system's own folders"
for tool in xvfb-run xdotool pdfinfo pdftotext python3; do
  command -v "$tool" > /dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/cx-cups-XXXXXX")
daemon=""
cleanup() {
  if [ -n "$daemon" ]; then
    kill "$daemon" 2> /dev/null
    wait "$daemon" 2> /dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
show_logs() {
  local log
  for log in "$work"/log/*; do
    [ -s "$log" ] && { echo "--- $(basename "$log")"; tail -n 30 "$log"; }
  done
}

# The filters run as the print system's own user, so the folders they use
# must be open to it.
chmod 755 "$work"
mkdir -p "$work"/{conf,spool,cache,state,log,pdf,cups-pdf-spool,home}
mkdir -m 1777 "$work/tmp"
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
server=127.0.0.1:$port
cat > "$work/conf/cupsd.conf" << EOF
Listen $server
LogLevel info
WebInterface No
Browsing Off
BrowseLocalProtocols none
DefaultAuthType None
<Location />
  Order allow,deny
  Allow from 127.0.0.1
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
cat > "$work/conf/cups-files.conf" << EOF
ServerRoot $work/conf
RequestRoot $work/spool
CacheDir $work/cache
StateDir $work/state
TempDir $work/tmp
ErrorLog $work/log/error_log
AccessLog $work/log/access_log
PageLog $work/log/page_log
Printcap $work/conf/printcap
CreateSelfSignedCerts no
SystemGroup root
EOF
cat > "$work/conf/cups-pdf.conf" << EOF
Out $work/pdf
AnonDirName $work/pdf
Spool $work/cups-pdf-spool
Grp root
Log $work/log
LogType 3
EOF

# Foreground, so the test owns the process and ends it.
unshare --mount --propagation private sh -c \
  'mount --bind "$1" /etc/cups/cups-pdf.conf && exec "$2" -f -c "$3/cupsd.conf" -s "$3/cups-files.conf"' \
  sh "$work/conf/cups-pdf.conf" "$cupsd" "$work/conf" > "$work/log/cupsd.out" 2>&1 &
daemon=$!
export CUPS_SERVER=$server
unset PRINTER LPDEST
for _ in $(seq 100); do
  LC_ALL=C lpstat -r 2> /dev/null | grep -q 'is running' && break
  kill -0 "$daemon" 2> /dev/null || break
  sleep 0.1
done
if ! LC_ALL=C lpstat -r 2> /dev/null | grep -q 'is running'; then
  show_logs
  echo "FAIL: the print system did not start"
  exit 1
fi

# The printer's paper differs from the one of the locale, so that it shows
# where it came from.
if [ "$(locale -k LC_PAPER 2> /dev/null | sed -n 's/^width=//p')" = 216 ]; then
  paper=A4 size='595 x 842'
else
  paper=Letter size='612 x 792'
fi
# cups-pdf takes PostScript; of the converters CUPS can use on the way,
# only the one on cairo keeps the text of the fonts that pdftotext reads.
if ! lpadmin -p CantabrixPDF -E -v cups-pdf:/ -P "$ppd" -o PageSize=$paper \
     -o pdftops-renderer-default=pdftocairo 2> "$work/lpadmin.err" ||
   ! lpadmin -d CantabrixPDF 2>> "$work/lpadmin.err"; then
  show_logs
  echo "FAIL: lpadmin: $(cat "$work/lpadmin.err")"
  exit 1
fi

# The examples in the default songs folder of a settings home of the test's own.
export CANTABRIX_HOME=$work/home HOME=$work/home
songs="$CANTABRIX_HOME/Documents/Cantabrix Songs"
mkdir -p "$songs"
cp "$source"/examples/songs/* "$songs/"
book=$CANTABRIX_HOME/demo.sgb
cp "$source/examples/demo.sgb" "$book"

# The program under a display of its own, so that its print dialog can be
# answered with a key; it prints and ends by itself.
cat > "$work/print.sh" << 'EOF'
"$1" -print -exit "$2" > "$3/log/cx02.out" 2>&1 &
program=$!
dialog=$(timeout 120 xdotool search --sync --onlyvisible --name '^Print$' | head -n 1)
if [ -z "$dialog" ]; then
  echo "FAIL: no print dialog appeared"
  kill "$program"
  exit 1
fi
xdotool windowfocus --sync "$dialog" key --clearmodifiers Return
for _ in $(seq 1200); do
  kill -0 "$program" 2> /dev/null || break
  sleep 0.1
done
if kill -0 "$program" 2> /dev/null; then
  echo "FAIL: CX02 did not end by itself after printing"
  kill "$program"
  exit 1
fi
wait "$program"
EOF
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" bash "$work/print.sh" "$cx02" "$book" "$work"
status=$?
if [ "$status" -ne 0 ]; then
  show_logs
  echo "FAIL: printing from CX02 ended with $status"
  exit 1
fi

# The job passes the filters and the PDF printer after the program ended.
printed=""
for _ in $(seq 600); do
  if [ -z "$(lpstat -W not-completed -o 2> /dev/null)" ]; then
    printed=$(find "$work/pdf" -name '*.pdf' | head -n 1)
    [ -n "$printed" ] && break
  fi
  sleep 0.2
done
if [ -z "$printed" ]; then
  show_logs
  echo "FAIL: no PDF arrived from the printer"
  exit 1
fi

# The command-line tool's PDF of the songbook on the same paper.
QT_QPA_PLATFORM=offscreen "$cli" export --format pdf --paper "$paper" -o "$work/reference.pdf" "$book" > "$work/log/cli.out" 2>&1 ||
  fail "cantabrix export: $(cat "$work/log/cli.out")"
pages=$(pdfinfo "$printed" | sed -n 's/^Pages: *//p')
want=$(pdfinfo "$work/reference.pdf" | sed -n 's/^Pages: *//p')
[ -n "$pages" ] && [ "$pages" = "$want" ] || fail "the printer wrote ${pages:-no} pages, the songbook has ${want:-?}"
pdfinfo "$printed" | grep -q "^Page size: *$size pts" ||
  fail "the pages are not $paper: $(pdfinfo "$printed" | grep '^Page size')"

# Every song of the songbook, by its title.
pdftotext -layout "$printed" "$work/printed.txt"
titles=0
while IFS= read -r file; do
  title=$(sed -n 's/^{title: *\(.*\)}.*$/\1/p' "$songs/$file" | head -n 1)
  titles=$((titles + 1))
  grep -qF -- "$title" "$work/printed.txt" || fail "the title '$title' is not on the printed pages"
done < <(iconv -f UTF-16 -t UTF-8 "$book" | sed -n 's/^"\([^"]*\)".*$/\1/p')
[ "$titles" -gt 0 ] || fail "no songs read from the songbook"

grep -qF "demo.sgb - Cantabrix" "$work/log/page_log" ||
  fail "the print system's page log does not name the job after the songbook: $(cat "$work/log/page_log")"

if [ "$failures" -ne 0 ]; then
  show_logs
  echo "$failures check(s) failed"
  exit 1
fi
echo "printed through CUPS: $pages pages on $paper, $titles song titles, job 'demo.sgb - Cantabrix'"
