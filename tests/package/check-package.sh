#!/usr/bin/env bash
# The Debian package as an accountant meets it: built from the build tree, installed with
# apt, used by an ordinary user with a fresh home (the command line's round trip, the
# window started and closed), checked by lintian, desktop-file-validate and appstreamcli,
# then removed, leaving nothing of it outside the user's data. Needs root (or sudo) and
# a built tree (BUILD_DIR, default build); `make check-package` runs it after `make package`.
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD_DIR=${BUILD_DIR:-build}
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo

step() { printf '\n== %s\n' "$*"; }
fail() { printf 'check-package: %s\n' "$*" >&2; exit 1; }

shopt -s nullglob
debs=("$BUILD_DIR"/package/zvit1df_*_amd64.deb)
shopt -u nullglob
[ ${#debs[@]} -eq 1 ] || make package BUILD_DIR="$BUILD_DIR"
debs=("$BUILD_DIR"/package/zvit1df_*_amd64.deb)
[ ${#debs[@]} -eq 1 ] || fail "expected one package in $BUILD_DIR/package, found ${#debs[@]}"
deb=$(readlink -f "${debs[0]}")
printf 'package: %s\n' "$deb"

step "lintian"
lintian --fail-on error --tag-display-limit 0 "$deb"

step "install"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get install -y -qq "$deb" >/dev/null
files=$(dpkg-query -L zvit1df)
for f in /usr/bin/zvit1df /usr/bin/zvit1df-cli /usr/libexec/zvit1df/zvit1df-pdf /usr/share/zvit1df/DB/Card.dbf \
    /usr/share/applications/ua.zvit1df.zvit1df.desktop /usr/share/metainfo/ua.zvit1df.zvit1df.metainfo.xml \
    /usr/share/icons/hicolor/scalable/apps/zvit1df.svg /usr/share/icons/hicolor/48x48/apps/zvit1df.png \
    /usr/share/man/man1/zvit1df.1.gz /usr/share/doc/zvit1df/changelog.gz /usr/share/man/man1/zvit1df-cli.1.gz \
    /usr/share/bash-completion/completions/zvit1df-cli /usr/share/doc/zvit1df/copyright; do
    [ -e "$f" ] || fail "the package did not install $f"
done

step "desktop-file-validate, appstreamcli validate"
desktop-file-validate /usr/share/applications/ua.zvit1df.zvit1df.desktop
appstreamcli validate --no-net /usr/share/metainfo/ua.zvit1df.zvit1df.metainfo.xml
# The manual pages format without a warning.
for page in zvit1df zvit1df-cli; do
    out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
    [ -z "$out" ] || fail "man $page: $out"
done

step "an ordinary user with a fresh home"
user=zvit1df-check
id "$user" >/dev/null 2>&1 || $SUDO useradd --system --no-create-home --shell /bin/bash "$user"
home=$(mktemp -d /tmp/zvit1df-home.XXXXXX)
chmod 755 "$home"
$SUDO chown "$user" "$home"
cleanup() { $SUDO rm -rf "$home"; }
trap cleanup EXIT
as_user() {
    $SUDO runuser -u "$user" -- env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 "$@"
}
data="$home/.local/share/zvit1df"

help=$(as_user zvit1df-cli --help)
grep -q "папка програми: $data (папка даних користувача)" <<<"$help" ||
    fail "zvit1df-cli --help does not name the folder in use: $help"
[ ! -e "$data" ] || fail "--help laid out the data folder"

# The organisation as the card wants it: its inspection, codes, names and the address.
as_user zvit1df-cli inspections add NUM=2656 C_STI=39439980 "NAME=ДПІ у Шевченківському районі м. Києва" >/dev/null
as_user zvit1df-cli org set JUR=1 EDRPOU=12345678 "SHORTNAME=ТОВ Перевірка" \
    "NAME=Товариство з обмеженою відповідальністю Перевірка" TAXINSP=2656 \
    "ADRESS=01054, м. Київ, вул. Олеся Гончара, 35" LEADINDTAX=2712304567 "LEADFIO=Мельничук Олександр Петрович" \
    LEADTELW=2345678 CHIEFACCIN=2934506781 "CHIEFACCFI=Гнатюк Людмила Василівна" CHIEFACCTE=2345679
[ -f "$data/DB/Card.dbf" ] && [ -f "$data/Tmpl/1DF2.Tmpl" ] && [ -f "$data/TMPL/J0500103.frf" ] ||
    fail "the first command did not lay out $data"
docid=$(as_user zvit1df-cli doc create --year 2011 --quarter 4)
[ "$docid" = 1 ] || fail "doc create printed '$docid'"
as_user zvit1df-cli doc add "$docid" TIN=1234567890 S_NAR=1500,00 OZN_DOX=101 >/dev/null
as_user mkdir "$home/out"
exported=$(as_user zvit1df-cli doc export "$docid" --to "$home/out")
[ -f "$exported" ] || fail "doc export printed '$exported', no such file"
as_user zvit1df-cli doc rows "$docid" | grep -q 1234567890 || fail "the row did not come back"
# The command line carries no Qt; its PDF is drawn by the program in libexec.
! ldd /usr/bin/zvit1df-cli | grep -q libQt6 || fail "zvit1df-cli loads Qt"
pdf=$(as_user zvit1df-cli doc print "$docid" --pdf "$home/out/form.pdf")
[ "$pdf" = "$home/out/form.pdf" ] && head -c5 "$pdf" | grep -q '%PDF-' || fail "doc print printed '$pdf', no PDF"

# A file of the user's data is never overwritten by a later start; a missing template comes back.
printf 'mine\n' | as_user tee "$data/1DF_1.htm" >/dev/null
as_user rm "$data/Tmpl/1DF2.Tmpl"
as_user zvit1df-cli docs list >/dev/null
[ "$(cat "$data/1DF_1.htm")" = mine ] || fail "a later start overwrote the user's help page"
[ -f "$data/Tmpl/1DF2.Tmpl" ] || fail "a later start did not bring back the missing template"

step "bash completion: DOCIDs of docs list"
completion=$(as_user bash -c 'source /usr/share/bash-completion/completions/zvit1df-cli
    COMP_WORDS=(zvit1df-cli doc export ""); COMP_CWORD=3; _zvit1df_cli; echo "${COMPREPLY[*]}"
    COMP_WORDS=(zvit1df-cli doc ex); COMP_CWORD=2; _zvit1df_cli; echo "${COMPREPLY[*]}"')
[ "$completion" = "$docid
export" ] || fail "completion gave: $completion"

step "the window, offscreen"
# Nothing to show at start (the organisation is entered, the registry not asked for), so
# start-up runs through; the folder it worked on becomes the first recent folder.
as_user zvit1df-cli settings set SHOW_REPORTS 0
status=0
as_user QT_QPA_PLATFORM=offscreen timeout -s TERM 20 zvit1df || status=$?
[ "$status" -eq 124 ] || fail "the window ended by itself with $status instead of running until closed"
[ "$(head -n1 "$home/.config/zvit1df/recent-folders")" = "$data" ] ||
    fail "the window did not start on $data"
folders=$(as_user zvit1df-cli folders)
[ "$folders" = "$data	ТОВ Перевірка	12345678" ] || fail "zvit1df-cli folders gave: $folders"

step "remove"
$SUDO apt-get purge -y -qq zvit1df >/dev/null
! dpkg-query -W -f='${Status}' zvit1df 2>/dev/null | grep -q installed || fail "zvit1df is still installed"
left=""
while IFS= read -r f; do
    [ -f "$f" ] || [ -L "$f" ] || continue
    left+=" $f"
done <<<"$files"
for d in /usr/share/zvit1df /usr/share/doc/zvit1df; do
    [ ! -e "$d" ] || left+=" $d"
done
[ -z "$left" ] || fail "left after removal:$left"
[ -f "$data/DB/Card.dbf" ] || fail "the removal touched the user's data"
$SUDO userdel "$user" 2>/dev/null || true
printf '\ncheck-package: all checks passed\n'
