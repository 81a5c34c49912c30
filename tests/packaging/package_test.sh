#!/usr/bin/env bash
# Checks the two Debian packages as a user would meet them: their control fields (velmora-list
# needs no Qt, velmora needs velmora-list of its own version), their files unpacked into scratch
# roots, the unpacked velmora-list making a real list alone and running a saved profile through
# the window's module when both are unpacked, the desktop metadata, the manual pages and
# lintian's findings down to the information level.
# Usage: package_test.sh VELMORA_DEB [VELMORA_LIST_DEB]
#   Without VELMORA_LIST_DEB, velmora-list's package is taken from beside VELMORA_DEB.
set -euo pipefail
source_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
gui_deb="$(realpath "$1")"
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

field() { dpkg-deb --field "$1" "$2"; }

version="$(field "$gui_deb" Version)"
arch="$(field "$gui_deb" Architecture)"
cli_deb="$(realpath "${2:-$(dirname "$gui_deb")/velmora-list_${version}_${arch}.deb}")"
[[ -f "$cli_deb" ]] || { echo "FAIL: no package $cli_deb" >&2; exit 1; }
[[ "$(field "$gui_deb" Package)" == velmora ]] || fail "$gui_deb is not the package velmora"
[[ "$(field "$cli_deb" Package)" == velmora-list ]] || fail "$cli_deb is not the package velmora-list"
[[ "$(field "$cli_deb" Version)" == "$version" ]] ||
    fail "velmora-list is version $(field "$cli_deb" Version), velmora $version"

# Depends names, one a line (alternatives split, versions dropped).
depends_names() { tr ',|' '\n\n' <<<"$(field "$1" Depends)" | awk 'NF {print $1}'; }

# Depends comes from dpkg-shlibdeps: the C library for both; velmora-list takes the C++ library
# in statically and loads libidn2 and zlib when it needs them (named by hand); Qt for the window
# only.
for library in libc6 zlib1g libidn2-0; do
    depends_names "$cli_deb" | grep -qxF "$library" ||
        fail "$(basename "$cli_deb"): Depends lacks $library: $(field "$cli_deb" Depends)"
done
if qt="$(depends_names "$cli_deb" | grep -i '^libqt\|^libstdc++')"; then
    fail "velmora-list depends on Qt or the shared C++ library: $(echo $qt)"
fi
for library in libc6 libstdc++6 libqt6core6 libqt6widgets6; do
    depends_names "$gui_deb" | grep -qxF "$library" ||
        fail "velmora: Depends lacks $library: $(field "$gui_deb" Depends)"
done
tr ',' '\n' <<<"$(field "$gui_deb" Depends)" | sed 's/^ *//' | grep -qxF "velmora-list (= $version)" ||
    fail "velmora does not depend on velmora-list (= $version): $(field "$gui_deb" Depends)"
for deb in "$cli_deb" "$gui_deb"; do
    for name in Maintainer Section Description; do
        [[ -n "$(field "$deb" "$name")" ]] || fail "$(basename "$deb"): control field $name is empty"
    done
done

root="$(mktemp -d "${TMPDIR:-/tmp}/velmora-package.XXXXXX")"
trap 'rm -rf "$root"' EXIT

# Each package's files, exactly: none missing, none that belongs to the other or to no package.
multiarch="$(dpkg-architecture -a "$arch" -qDEB_HOST_MULTIARCH)"
cli_files=(
    bin/velmora-list
    share/man/man1/velmora-list.1.gz
    share/bash-completion/completions/velmora-list
    share/zsh/vendor-completions/_velmora-list
    share/fish/vendor_completions.d/velmora-list.fish
    share/doc/velmora-list/copyright
    share/doc/velmora-list/changelog.Debian.gz
    share/lintian/overrides/velmora-list
)
gui_files=(
    bin/velmora
    "lib/$multiarch/velmora/libvelmora-profiles.so"
    share/man/man1/velmora.1.gz
    share/applications/velmora.desktop
    share/icons/hicolor/scalable/apps/velmora.svg
    share/metainfo/example.kestrune.velmora.metainfo.xml
    share/doc/velmora/copyright
    share/doc/velmora/changelog.Debian.gz
    share/lintian/overrides/velmora
)
for size in 16 22 24 32 48 64 128 256; do
    gui_files+=("share/icons/hicolor/${size}x${size}/apps/velmora.png")
done
check_contents() {
    local deb="$1"
    shift
    local got want
    got="$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./usr/||' | sort)"
    want="$(printf '%s\n' "$@" | sort)"
    if [[ "$got" != "$want" ]]; then
        fail "$(basename "$deb") holds other files than it should:"$'\n'"$(
            diff <(echo "$want") <(echo "$got") | grep '^[<>]' |
                sed 's/^</  missing:/; s/^>/  extra:  /')"
    fi
}
check_contents "$cli_deb" "${cli_files[@]}"
check_contents "$gui_deb" "${gui_files[@]}"

# velmora-list's package alone, and both packages, unpacked as apt would place them.
dpkg -x "$cli_deb" "$root/alone"
dpkg -x "$cli_deb" "$root/both"
dpkg -x "$gui_deb" "$root/both"
usr="$root/both/usr"

for size in 16 22 24 32 48 64 128 256; do
    png="$usr/share/icons/hicolor/${size}x${size}/apps/velmora.png"
    file -b "$png" | grep -q "PNG image data, $size x $size," ||
        fail "/usr/share/icons/hicolor/${size}x${size}/apps/velmora.png is not a $size x $size PNG"
done

# The unpacked programs find every library they need on this system; velmora-list needs no Qt,
# not even through another library. No ELF file keeps the compiler's .comment section.
for file in bin/velmora bin/velmora-list "lib/$multiarch/velmora/libvelmora-profiles.so"; do
    if ldd "$usr/$file" | grep -q "not found"; then
        fail "$file misses libraries: $(ldd "$usr/$file" | grep "not found")"
    fi
    if readelf --section-headers --wide "$usr/$file" | grep -qF ' .comment '; then
        fail "$file keeps its .comment section"
    fi
done
if qt="$(ldd "$usr/bin/velmora-list" | awk '{print $1}' | grep '^libQt')"; then
    fail "velmora-list loads Qt: $(echo $qt)"
fi

# The version line names the package's version: 1.0.0.1 shows as 1.0.00000001.
upstream="${version%-*}"
IFS=. read -r major minor patch tweak <<<"$upstream"
want_version="$(printf 'Версия %d.%d.%d%07d от ' "$major" "$minor" "$patch" "$tweak")"
got_version="$("$root/alone/usr/bin/velmora-list" --version)" || fail "velmora-list --version failed"
[[ "$got_version" == "$want_version"* ]] ||
    fail "velmora-list --version printed '$got_version', want '$want_version...'"

# A real run of velmora-list unpacked alone.
site="$root/site"
mkdir -p "$site/docs" "$site/_vti_cnf"
touch "$site/index.htm" "$site/docs/guide.htm" "$site/_vti_cnf/skip.htm" "$site/logo.png"
if "$root/alone/usr/bin/velmora-list" "$site" https://example.org >/dev/null; then
    got_list="$(tr -d '\r' <"$site/sitemap.txt" | sort | tr '\n' ' ')"
    want_list="https://example.org/docs/guide.htm https://example.org/index.htm "
    [[ "$got_list" == "$want_list" ]] || fail "the list holds [$got_list], want [$want_list]"
else
    fail "velmora-list failed on a small site"
fi

# A profile the window saved, in the INI file QSettings keeps: alone, velmora-list says the
# window's package is needed; with it, it finds the module where that package puts it.
config="$root/config"
mkdir -p "$config/Kestrune"
cat >"$config/Kestrune/Velmora.ini" <<INI
[MainForm]
pnTop.cbPart.%3CP%3E.Items=shop

[Part]
shop\\pnTop.edPath.%3CP%3E.Text=$site
shop\\pnTop.edSite.%3CP%3E.Text=https://shop.example.org
shop\\pnTop.edFile.%3CP%3E.Text=pages.txt
INI
status=0
err="$(XDG_CONFIG_HOME="$config" "$root/alone/usr/bin/velmora-list" --list-profiles 2>&1 >/dev/null)" ||
    status=$?
[[ $status -eq 1 && "$err" == "Ошибка: "*"пакет окна velmora"* ]] ||
    fail "velmora-list alone, --list-profiles: status $status, [$err]"
listed="$(XDG_CONFIG_HOME="$config" "$usr/bin/velmora-list" --list-profiles)" ||
    fail "velmora-list with the window's package: --list-profiles failed"
[[ "$listed" == "shop"$'\t'"$site"$'\t'"https://shop.example.org" ]] ||
    fail "--list-profiles printed [$listed]"
if XDG_CONFIG_HOME="$config" "$usr/bin/velmora-list" --profile SHOP -q; then
    got_list="$(tr -d '\r' <"$site/pages.txt" | sort | tr '\n' ' ')"
    want_list="https://shop.example.org/docs/guide.htm https://shop.example.org/index.htm "
    [[ "$got_list" == "$want_list" ]] || fail "the profile's list holds [$got_list]"
else
    fail "velmora-list --profile SHOP failed"
fi

desktop-file-validate "$usr/share/applications/velmora.desktop" ||
    fail "desktop-file-validate rejects velmora.desktop"
metainfo=("$usr"/share/metainfo/*.metainfo.xml)
if [[ -f "${metainfo[0]}" ]]; then
    appstreamcli validate --no-net --pedantic "${metainfo[0]}" >"$root/appstream.log" 2>&1 ||
        fail "appstreamcli validate: $(cat "$root/appstream.log")"
    launchable="$(grep -oP '(?<=<launchable type="desktop-id">)[^<]+' "${metainfo[0]}")"
    [[ -f "$usr/share/applications/$launchable" ]] ||
        fail "the metainfo launches '$launchable', which the package does not hold"
    if grep -n '\.example\b\|@' "${metainfo[0]}" | grep -v '<id>'; then
        fail "the metainfo names a made-up address"
    fi
else
    fail "the package has no AppStream metainfo in /usr/share/metainfo"
fi

# The manual pages render without a warning, and velmora-list's names every option of --help.
for page in velmora velmora-list; do
    gz="$usr/share/man/man1/$page.1.gz"
    [[ -f "$gz" ]] || continue
    if ! LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$gz" >"$root/$page.txt" 2>"$root/$page.err"; then
        fail "man -l $page.1.gz failed: $(cat "$root/$page.err")"
    elif [[ -s "$root/$page.err" ]]; then
        fail "man -l $page.1.gz warns: $(cat "$root/$page.err")"
    fi
done
if [[ -f "$root/velmora-list.txt" ]]; then
    for option in $("$usr/bin/velmora-list" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
        grep -qF -- "$option" "$root/velmora-list.txt" ||
            fail "the manual page of velmora-list does not mention $option"
    done
    grep -q "Ошибка" "$root/velmora-list.txt" ||
        fail "the manual page of velmora-list lost the Russian text of --help"
fi

# lintian: no error, no warning, and no information that is ours to act on. lintian reads every
# printable run of bytes in a program as words, so a "misspelling" that appears nowhere in the
# sources is machine code, not a text of ours.
lintian_status=0
findings="$(lintian --allow-root --display-info --tag-display-limit 0 "$cli_deb" "$gui_deb" 2>&1)" ||
    lintian_status=$?
if ((lintian_status > 1)); then
    fail "lintian did not run (status $lintian_status): $findings"
fi
while IFS= read -r finding; do
    case "$finding" in
        E:* | W:*) fail "lintian: $finding" ;;
        I:*" spelling-error-in-binary "*)
            word="$(awk '{print $4}' <<<"$finding")"
            if grep -rqwF -- "$word" "$source_root/src"; then
                fail "lintian: $finding"
            fi
            ;;
        I:*) fail "lintian: $finding" ;;
    esac
done <<<"$findings"

if ((failures > 0)); then
    exit 1
fi
echo "package checks passed: $(basename "$cli_deb") $(basename "$gui_deb")"
