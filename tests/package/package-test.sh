#!/usr/bin/env bash
# Makes the Debian package from the built tree (cpack, as "make deb" does)
# and checks it: the files it holds, its control fields, lintian, the
# software-centre metadata and the shell completion as bash-completion loads
# it.
#   package-test.sh BUILD-DIR
set -uo pipefail
build=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/cx-package-XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" > "$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  echo "FAIL: cpack"
  exit 1
fi
debs=("$work"/out/*.deb)
if [ "${#debs[@]}" -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "FAIL: cpack made no single package: ${debs[*]}"
  exit 1
fi
deb=${debs[0]}
echo "package: $(basename "$deb"), $(du -k "$deb" | cut -f1) KiB"

# What it holds: everything under /usr, owned by root.
dpkg-deb -c "$deb" > "$work/contents" || fail "dpkg-deb cannot list the package"
awk '{print $6}' "$work/contents" | sed 's|^\./|/|; s|/$||' | grep -v '^/\?$' > "$work/paths"
while read -r mode owner _; do
  [ "$owner" = root/root ] || fail "owned by $owner: $mode"
done < "$work/contents"
grep -v '^/usr' "$work/paths" && fail "paths outside /usr"
for path in /usr/bin/cantabrix /usr/bin/CX02 /usr/bin/CXImporter /usr/libexec/cantabrix/cantabrix-export \
            /usr/share/cantabrix/help/contents.htm /usr/share/cantabrix/examples/demo.sgb \
            /usr/share/applications/org.quillfen.Cantabrix.desktop \
            /usr/share/applications/org.quillfen.CantabrixImporter.desktop \
            /usr/share/icons/hicolor/scalable/apps/org.quillfen.Cantabrix.svg \
            /usr/share/icons/hicolor/48x48/apps/org.quillfen.Cantabrix.png \
            /usr/share/mime/packages/org.quillfen.Cantabrix.xml \
            /usr/share/metainfo/org.quillfen.Cantabrix.metainfo.xml \
            /usr/share/man/man1/cantabrix.1.gz /usr/share/man/man1/CX02.1.gz /usr/share/man/man1/CXImporter.1.gz \
            /usr/share/bash-completion/completions/cantabrix /usr/share/zsh/vendor-completions/_cantabrix \
            /usr/share/doc/cantabrix/copyright /usr/share/doc/cantabrix/changelog.gz; do
  grep -qx "$path" "$work/paths" || fail "not in the package: $path"
done

# Control fields: the libraries found by dpkg-shlibdeps, a maintainer, a
# description with a synopsis and a long text.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6 libqt6core6 libqt6widgets6 libqt6printsupport6 libicu; do
  grep -q "$library" <<< "$depends" || fail "Depends lacks $library: $depends"
done
grep -Eq '^.+ <[^@ ]+@[^@ ]+>$' <<< "$(dpkg-deb -f "$deb" Maintainer)" || fail "no maintainer with an address"
[ "$(dpkg-deb -f "$deb" Package)" = cantabrix ] || fail "the package is not called cantabrix"
[ "$(dpkg-deb -f "$deb" Description | wc -l)" -gt 5 ] || fail "the description has no long text"

# lintian: no errors, and no warnings but these, each for its reason:
# - national-encoding: the example songbook is UTF-16, as every songbook
#   file is.
allowed=national-encoding
# Its own temporary files go into the work folder too.
if ! TMPDIR="$work" lintian --fail-on error,warning --suppress-tags "$allowed" "$deb" > "$work/lintian.log" 2> "$work/lintian.err"; then
  fail "lintian: $(cat "$work/lintian.log" "$work/lintian.err")"
elif [ -s "$work/lintian.log" ]; then
  echo "lintian: $(cat "$work/lintian.log")"
fi

# The files themselves.
root=$work/root
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb cannot unpack the package"
if ! appstreamcli validate-tree --no-net "$root" > "$work/appstream.log" 2>&1; then
  fail "appstreamcli validate-tree: $(cat "$work/appstream.log")"
fi
for page in cantabrix CX02 CXImporter; do
  LC_ALL=C MANWIDTH=80 man -l "$root/usr/share/man/man1/$page.1.gz" 2> "$work/man.err" | grep -q '^NAME' ||
    fail "the manual page of $page does not render: $(cat "$work/man.err")"
done
# The unpacked tool finds its PDF export program where the package puts it.
song=$root/usr/share/cantabrix/examples/songs/amazing-grace.cho
if ! CANTABRIX_HOME=$work/home "$root/usr/bin/cantabrix" export --format pdf -o "$work/song.pdf" "$song" \
     > "$work/export.log" 2>&1 || [ ! -s "$work/song.pdf" ]; then
  fail "the packaged cantabrix cannot export: $(cat "$work/export.log")"
fi
# bash-completion finds the completion by the command's name.
loader=/usr/share/bash-completion/bash_completion
if [ -f "$loader" ]; then
  loaded=$(XDG_DATA_DIRS=$root/usr/share bash --norc -c \
    "source $loader; __load_completion cantabrix && complete -p cantabrix" 2>&1)
  grep -q -- '-F _cantabrix cantabrix' <<< "$loaded" || fail "bash-completion does not load the completion: $loaded"
else
  fail "bash-completion is not installed"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "package $(basename "$deb"): all checks passed ($(wc -l < "$work/paths") paths)"
