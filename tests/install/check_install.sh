#!/bin/sh
# Installs the build into a clean staging folder and checks what a user gets: the file
# list, the man pages, desktop entries and metainfo; then builds the Debian package and
# checks its control data and contents.
# usage: check_install.sh SOURCE_DIR BUILD_DIR
set -eu
src=$1
build=$2
expected="$src/tests/install/files.txt"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$work/stage" cmake --install "$build" --prefix /usr >/dev/null
(cd "$work/stage" && find . ! -type d | sed 's|^\.||' | LC_ALL=C sort) >"$work/installed.txt"
diff -u "$expected" "$work/installed.txt" || fail "installed files differ from $expected"

for page in "$work"/stage/usr/share/man/man1/*.1.gz; do
    out=$(gzip -dc "$page" | groff -ww -man -z 2>&1) || fail "groff failed on $page"
    [ -z "$out" ] || fail "groff warns on $page: $out"
    out=$(LC_ALL=C.UTF-8 man --warnings -l -E UTF-8 "$page" 2>&1 >/dev/null) || fail "man failed on $page"
    [ -z "$out" ] || fail "man warns on $page: $out"
done

desktop-file-validate "$work"/stage/usr/share/applications/*.desktop || fail "desktop entries"
appstreamcli validate --no-net "$work"/stage/usr/share/metainfo/*.xml >/dev/null || fail "metainfo"
# Every Exec line names a program that is installed.
for entry in "$work"/stage/usr/share/applications/*.desktop; do
    program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
    [ -x "$work/stage/usr/bin/$program" ] || fail "$entry starts $program, which is not installed"
done

cpack -G DEB -B "$work/pkg" --config "$build/CPackConfig.cmake" >/dev/null
deb=$(ls "$work"/pkg/*.deb)
[ "$(dpkg-deb -f "$deb" Package)" = tarvik-tools ] || fail "package name"
depends=$(dpkg-deb -f "$deb" Depends)
for dep in libqt6widgets6 libqt6gui6 libqt6core6 qt6-qpa-plugins libc6; do
    echo "$depends" | grep -q "$dep" || fail "Depends lacks $dep: $depends"
done
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\.||' | LC_ALL=C sort >"$work/packaged.txt"
diff -u "$expected" "$work/packaged.txt" || fail "packaged files differ from $expected"
echo "install tree and package OK"
