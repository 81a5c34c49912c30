#!/usr/bin/env bash
# package_test.sh BUILD_DIR: makes the Windows packages of BUILD_DIR with CPack and checks them:
# the ZIP holds both programs, the README and the licence; the installer, run silently under
# Wine, puts them in place with the Start-menu shortcuts "Norvane" and "Удалить Velmora" and an
# uninstall entry, and its uninstaller removes all of them.
set -euo pipefail
build="$1"
work="$(mktemp -d "${TMPDIR:-/tmp}/velmora-package-test.XXXXXX")"
install_name="velmora-package-test-$$"
drive_c="${WINEPREFIX:-$HOME/.wine}/drive_c"
install_dir="$drive_c/$install_name"
shortcut="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Velmora/Norvane.lnk"
uninstall_shortcut="$(dirname "$shortcut")/Удалить Velmora.lnk"
cleanup() {
    rm -rf "$work" "$install_dir"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
# The installer and uninstaller start a second copy of themselves and return at once, so the
# outcome is awaited.
wait_for() {
    for _ in $(seq 120); do
        if eval "$1"; then return 0; fi
        sleep 0.5
    done
    ls -la "$install_dir" "$(dirname "$shortcut")" >&2 || true
    fail "timed out waiting for: $1"
}

cpack --config "$build/CPackConfig.cmake" -B "$work" -G "ZIP;NSIS" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack"; }
zip=("$work"/Velmora-*.zip)
installer=("$work"/Velmora-*.exe)
[[ -f "${zip[0]}" ]] || fail "no ZIP made"
[[ -f "${installer[0]}" ]] || fail "no installer made"

listing="$(cmake -E tar tf "${zip[0]}")"
for file in velmora.exe velmora-list.exe README.txt LICENSE; do
    grep -q "/$file\$" <<<"$listing" || fail "$file missing from the ZIP: $listing"
done

uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmora'
has_uninstall_entry() {
    wine reg query "$uninstall_key" >/dev/null 2>&1 </dev/null
}
wine "${installer[0]}" /S "/D=C:\\$install_name" </dev/null
wait_for '[[ -f "$install_dir/Uninstall.exe" && -f "$shortcut" && -f "$uninstall_shortcut" ]] &&
    has_uninstall_entry'
for file in velmora.exe velmora-list.exe README.txt LICENSE; do
    [[ -f "$install_dir/$file" ]] || fail "$file not installed"
done
cmp -s "$install_dir/velmora.exe" "$build/bin/velmora.exe" || fail "installed velmora.exe differs"

# _?= runs the uninstaller in place and waits for it; it leaves only itself (it is running).
wine "C:\\$install_name\\Uninstall.exe" /S "_?=C:\\$install_name" </dev/null
left="$(cd "$install_dir" && ls -A)"
[[ "$left" == "Uninstall.exe" ]] || fail "left after uninstalling: $left"
[[ ! -e "$shortcut" ]] || fail "Start-menu shortcut left after uninstalling"
[[ ! -e "$uninstall_shortcut" ]] || fail "the uninstaller's shortcut left after uninstalling"
! has_uninstall_entry || fail "uninstall entry left"
echo "package test: ZIP, install and uninstall all right"
