#!/usr/bin/env bash
# Checks a built velmora .deb as a user would meet it: its control fields, its files unpacked
# into a scratch root, the unpacked velmora-list making a real list, the desktop metadata and
# the manual pages.
# Usage: package_test.sh VELMORA_DEB
set -euo pipefail
deb="$(realpath "$1")"
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

field() { dpkg-deb --field "$deb" "$1"; }

# Depends comes from dpkg-shlibdeps, so it names the C library and, for the window, Qt.
depends="$(field Depends)"
depends_names="$(tr ',|' '\n\n' <<<"$depends" | awk '{print $1}')"
for library in libc6 libstdc++6 libqt6widgets6; do
    grep -qxF "$library" <<<"$depends_names" || fail "Depends lacks $library: $depends"
done
for name in Maintainer Section Homepage Description; do
    [[ -n "$(field "$name")" ]] || fail "control field $name is empty"
done
version="$(field Version)"

root="$(mktemp -d "${TMPDIR:-/tmp}/velmora-package.XXXXXX")"
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root/install"
usr="$root/install/usr"

expected_files=(
    bin/velmora
    bin/velmora-list
    share/man/man1/velmora.1.gz
    share/man/man1/velmora-list.1.gz
    share/bash-completion/completions/velmora-list
    share/zsh/vendor-completions/_velmora-list
    share/fish/vendor_completions.d/velmora-list.fish
    share/applications/velmora.desktop
    share/icons/hicolor/scalable/apps/velmora.svg
    share/doc/velmora/copyright
    share/doc/velmora/changelog.Debian.gz
)
for file in "${expected_files[@]}"; do
    [[ -f "$usr/$file" ]] || fail "the package lacks /usr/$file"
done
for size in 16 22 24 32 48 64 128 256; do
    png="$usr/share/icons/hicolor/${size}x${size}/apps/velmora.png"
    file -b "$png" | grep -q "PNG image data, $size x $size," ||
        fail "/usr/share/icons/hicolor/${size}x${size}/apps/velmora.png is not a $size x $size PNG"
done

# The unpacked programs find every library they need on this system.
for program in velmora velmora-list; do
    if ldd "$usr/bin/$program" | grep -q "not found"; then
        fail "$program misses libraries: $(ldd "$usr/bin/$program" | grep "not found")"
    fi
done

# The version line names the package's version: 1.0.0.1 shows as 1.0.00000001.
upstream="${version%-*}"
IFS=. read -r major minor patch tweak <<<"$upstream"
want_version="$(printf 'Версия %d.%d.%d%07d от ' "$major" "$minor" "$patch" "$tweak")"
got_version="$("$usr/bin/velmora-list" --version)" || fail "velmora-list --version failed"
[[ "$got_version" == "$want_version"* ]] ||
    fail "velmora-list --version printed '$got_version', want '$want_version...'"

# A real run of the unpacked program.
site="$root/site"
mkdir -p "$site/docs" "$site/_vti_cnf"
touch "$site/index.htm" "$site/docs/guide.htm" "$site/_vti_cnf/skip.htm" "$site/logo.png"
if "$usr/bin/velmora-list" "$site" https://example.org >/dev/null; then
    got_list="$(tr -d '\r' <"$site/sitemap.txt" | sort | tr '\n' ' ')"
    want_list="https://example.org/docs/guide.htm https://example.org/index.htm "
    [[ "$got_list" == "$want_list" ]] || fail "the list holds [$got_list], want [$want_list]"
else
    fail "velmora-list failed on a small site"
fi

desktop-file-validate "$usr/share/applications/velmora.desktop" ||
    fail "desktop-file-validate rejects velmora.desktop"
metainfo=("$usr"/share/metainfo/*.metainfo.xml)
if [[ -f "${metainfo[0]}" ]]; then
    appstreamcli validate --no-net "${metainfo[0]}" >"$root/appstream.log" 2>&1 ||
        fail "appstreamcli validate: $(cat "$root/appstream.log")"
    launchable="$(grep -oP '(?<=<launchable type="desktop-id">)[^<]+' "${metainfo[0]}")"
    [[ -f "$usr/share/applications/$launchable" ]] ||
        fail "the metainfo launches '$launchable', which the package does not hold"
    grep -q '<screenshot' "${metainfo[0]}" || fail "the metainfo shows no screenshot"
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

if ((failures > 0)); then
    exit 1
fi
echo "package checks passed: $(basename "$deb")"
