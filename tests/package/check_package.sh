#!/usr/bin/env bash
# Builds the Debian package from a finished build and checks it as a user's machine would see
# it: lintian finds no error, every file lies where it belongs, and the programs run from an
# unpacked copy and find their data there.
#   check_package.sh BUILD_DIR PACKAGE_FILE_NAME
set -euo pipefail
build=$1
name=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "FEHLER: $*" >&2
  failed=1
}

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; exit 1; }
deb=$work/out/$name
[ -f "$deb" ] || { ls "$work/out"; echo "FEHLER: kein $name" >&2; exit 1; }

# Lintian as root says so on stderr, which is no finding; its errors and warnings count.
lintian --fail-on error,warning "$deb" || fail "lintian meldet Fehler oder Warnungen"

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/contents"
for path in /usr/bin/talvoren /usr/bin/talvoren-cli /usr/bin/talvoren-gerber \
  /usr/share/talvoren/Talvoren.ini /usr/share/talvoren/Talvoren.html \
  /usr/share/applications/talvoren.desktop \
  /usr/share/icons/hicolor/scalable/apps/talvoren.svg \
  /usr/share/icons/hicolor/48x48/apps/talvoren.png \
  /usr/share/man/man1/talvoren-cli.1.gz /usr/share/man/man1/talvoren-gerber.1.gz \
  /usr/share/doc/talvoren/copyright; do
  grep -qx "$path" "$work/contents" || fail "$path fehlt im Paket"
done
if grep -Ev '^/usr/(bin|share/(talvoren|applications|icons/hicolor|man/man1|doc/talvoren))(/|$)|^/(usr/(share/((man|doc|icons)/)?)?)?$' \
  "$work/contents"; then
  fail "Dateien außerhalb der erwarteten Orte (oben)"
fi
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' || fail "Depends ohne Qt-Bibliotheken"
dpkg-deb -f "$deb" Depends | grep -q 'gerbv' || fail "Depends ohne gerbv (libgerbv)"

root=$work/root
dpkg -x "$deb" "$root"
# The licence as Debian's own parsers read the copyright file and the change log.
/usr/bin/python3 "$(dirname "$0")/check_licence.py" "$root" "$(dpkg-deb -f "$deb" Maintainer)" \
  "$(dirname "$0")/../.." || fail "Lizenz, Copyright oder Betreuer falsch angegeben"
desktop=$root/usr/share/applications/talvoren.desktop
for line in '^Name=Talvoren$' '^Comment=.*Fräs' '^Exec=talvoren %f$' '^Icon=talvoren$' \
  '^MimeType=.*image/bmp;' '^MimeType=.*excellon' '^MimeType=.*hpgl' '^MimeType=.*gerber'; do
  grep -q "$line" "$desktop" || fail "talvoren.desktop: keine Zeile $line"
done
for program in talvoren talvoren-cli talvoren-gerber; do
  if ldd "$root/usr/bin/$program" | grep -q 'not found'; then fail "$program: Bibliothek fehlt"; fi
done

# A user without settings of their own: the programs read the copy installed with them.
home=$work/home
mkdir -p "$home"
info=$(cd "$work" && HOME=$home XDG_CONFIG_HOME=$home/.config "$root/usr/bin/talvoren-cli" info)
echo "$info" | grep -qx "Einstellungen aus: $root/usr/share/talvoren/Talvoren.ini" ||
  fail "talvoren-cli liest nicht die mitgelieferte Talvoren.ini: $info"
# A Gerber layer: the installed talvoren-cli finds the helper installed beside it.
(cd "$work" && HOME=$home XDG_CONFIG_HOME=$home/.config "$root/usr/bin/talvoren-cli" \
  open /usr/share/doc/gerbv/examples/hellboard/hellboard.front.gbr >/dev/null 2>&1) ||
  fail "talvoren-cli öffnet keine Gerber-Lage mit dem mitgelieferten talvoren-gerber"
cli_help=$("$root/usr/bin/talvoren-cli" --help) || true
echo "$cli_help" | grep -q '^Aufruf: talvoren-cli' || fail "talvoren-cli --help"
gui_help=$(QT_QPA_PLATFORM=offscreen "$root/usr/bin/talvoren" --help) || fail "talvoren --help"
echo "$gui_help" | grep -q '^Aufruf: talvoren ' || fail "talvoren --help gibt keinen Aufruf"
# Started without a display of its own, the program keeps running until it is ended.
status=0
HOME=$home XDG_CONFIG_HOME=$home/.config QT_QPA_PLATFORM=offscreen \
  timeout 5 "$root/usr/bin/talvoren" >/dev/null 2>&1 || status=$?
[ "$status" -eq 124 ] || fail "talvoren endete beim Start mit $status"

exit $failed
