#!/usr/bin/env bash
# Builds the Debian package from the binaries already built, unpacks it into a scratch root
# and checks what it installs, what it depends on, and that the installed batch command finds
# the installation's settings beside its real file when started through its link in bin/.
# Usage: check-package.sh BUILD_FOLDER
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack"; }
deb=$(echo "$work"/out/quintarelo_*_amd64.deb)
[ -f "$deb" ] || fail "no package in $work/out"
root="$work/root"
dpkg -x "$deb" "$root"

for program in quintarelo quintarelo-cli; do
    [ -x "$root/usr/lib/quintarelo/$program" ] || fail "$program not in the program folder"
    [ "$(readlink "$root/usr/bin/$program")" = "../lib/quintarelo/$program" ] ||
        fail "usr/bin/$program is not a link into the program folder"
done

desktop="$root/usr/share/applications/quintarelo.desktop"
[ -f "$desktop" ] || fail "no desktop entry"
desktop-file-validate "$desktop" || fail "desktop entry not valid"
grep -qx 'Exec=quintarelo' "$desktop" || fail "desktop entry does not start quintarelo"
grep -qx 'Icon=quintarelo' "$desktop" || fail "desktop entry names another icon"
for size in 16 22 24 32 48 64 128 256; do
    icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/quintarelo.png"
    [ "$(head -c 8 "$icon" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
        fail "no PNG icon of $size pixels"
    # Width and height, big-endian, right after the IHDR tag.
    [ "$(od -An -j16 -N8 -tu4 --endian=big "$icon" | tr -s ' ')" = " $size $size" ] ||
        fail "the $size-pixel icon has another size"
done
xmllint --noout "$root/usr/share/icons/hicolor/scalable/apps/quintarelo.svg" ||
    fail "no scalable icon"
copyright="$root/usr/share/doc/quintarelo/copyright"
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' "$copyright" ||
    fail "no machine-readable copyright file"
[ -f "$root/usr/share/doc/quintarelo/README.md" ] || fail "no README"

depends=$(dpkg-deb -f "$deb" Depends)
grep -qxF " Depends: $depends" <<<"$(dpkg-deb -I "$deb")" || fail "dpkg-deb -I shows no Depends"
for package in libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 qt6-translations-l10n \
    libfbclient2 firebird3.0-server-core libxerces-c3.2 libpugixml1v5 libxlsxwriter4 \
    fonts-wine fonts-dejavu-extra fonts-liberation; do
    grep -Eq "(^|, )$package( \(|,|$)" <<<"$depends" || fail "$package missing from Depends: $depends"
    [ "$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null)" = "install ok installed" ] ||
        fail "Depends names $package, which is not installed here"
done

# A demo installation's settings beside the installed programs.
"$build/tools/quintarelo-demo" "$work/demo" "$(dirname "$0")/../fixtures/xsd" >/dev/null
cp "$work/demo/program/KELD.INI" "$work/demo/program/AUDESP.INI" "$root/usr/lib/quintarelo/"
cli="$root/usr/bin/quintarelo-cli"
"$cli" import ledger "$work/demo/documents/contas-contabeis-01.xml" >"$work/import.log" ||
    { cat "$work/import.log" >&2; fail "the installed batch command could not import"; }
grep -q "^Importação do XML Concluída!!!" "$work/import.log" || fail "unexpected import: $(cat "$work/import.log")"
"$cli" findings ledger --format xlsx --output "$work/findings.xlsx"
[ "$(head -c 4 "$work/findings.xlsx" | od -An -tx1 | tr -d ' \n')" = 504b0304 ] ||
    fail "no workbook written"
echo "package $(basename "$deb") checked"
