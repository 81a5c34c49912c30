#!/usr/bin/env bash
# installer_script_test.sh BUILD_DIR SOURCE_DIR: makes the Windows packages of BUILD_DIR with
# CPack, the installer through a stand-in for makensis that only keeps the script CPack wrote,
# so that it runs where makensis is not installed. Checks that the installer speaks Russian
# alone, shows the project's licence, and that the licence is packed (ZIP) and installed and
# removed again (installer).
set -euo pipefail
build="$1"
source_dir="$2"
work="$(mktemp -d "${TMPDIR:-/tmp}/velmora-installer-script.XXXXXX")"
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# CPack asks for the version, then compiles project.nsi; the stand-in makes an empty installer
# where the script says, so CPack finishes as with the real one.
makensis="$work/makensis"
cat >"$makensis" <<'EOF'
#!/usr/bin/env bash
if [[ "$1" == -VERSION ]]; then echo v3.08; exit 0; fi
script="${@: -1}"
out="$(sed -n 's/^[[:space:]]*OutFile "\(.*\)"[[:space:]]*$/\1/p' "$script")"
[[ -n "$out" ]] || exit 1
: >"$out"
EOF
chmod +x "$makensis"

cpack --config "$build/CPackConfig.cmake" -B "$work/out" -G "ZIP;NSIS" \
    -D CPACK_NSIS_EXECUTABLE="$makensis" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack"; }
scripts=("$work"/out/_CPack_Packages/*/NSIS/project.nsi)
script="${scripts[0]}"
[[ -f "$script" ]] || fail "CPack wrote no project.nsi"

languages="$(grep -E '^[[:space:]]*!insertmacro[[:space:]]+MUI_LANGUAGE[[:space:]]' "$script" || true)"
[[ "$(sed 's/^[[:space:]]*//' <<<"$languages")" == '!insertmacro MUI_LANGUAGE "Russian"' ]] ||
    fail "the installer's languages are not Russian alone: $(grep -c . <<<"$languages") of" \
        "them, the first $(head -n 1 <<<"$languages")"
grep -Eq '^[[:space:]]*(Unicode[[:space:]]+true|Target[[:space:]]+[a-z0-9]+-unicode)[[:space:]]*$' \
    "$script" || fail "the installer is not a Unicode one, so Russian shows only on Cyrillic systems"
# Questions of CPack's own that the user would otherwise meet in English.
for english in "is already installed" "Uninstall failed"; do
    ! grep -q "$english" "$script" || fail "English left in the installer: $english"
done

# The Start menu's shortcuts, in Russian, and the last page's box that starts the window.
! grep -q 'Uninstall\.lnk' "$script" || fail "the uninstaller's shortcut is named in English"
grep -Fq 'CreateShortCut "$SMPROGRAMS\$STARTMENU_FOLDER\Удалить Velmora.lnk"' "$script" ||
    fail "no uninstaller shortcut «Удалить Velmora»"
grep -Fq 'Delete "$SMPROGRAMS\$MUI_TEMP\Удалить Velmora.lnk"' "$script" ||
    fail "the uninstaller leaves its shortcut behind"
grep -Fq '!define MUI_FINISHPAGE_RUN_TEXT "Запустить Norvane"' "$script" ||
    fail "the last page's run box is not «Запустить Norvane»"
run="$(sed -n 's/^[[:space:]]*!define MUI_FINISHPAGE_RUN "\(.*\)"[[:space:]]*$/\1/p' "$script")"
[[ "$run" == '$INSTDIR\.\velmora.exe' ]] || fail "the last page starts «$run», not velmora.exe"
! grep -Fq '$INSTDIR\bin\' "$script" || fail "a shortcut points into bin\, where nothing is"

license_page="$(grep -E '^[[:space:]]*!insertmacro[[:space:]]+MUI_PAGE_LICENSE[[:space:]]' "$script" ||
    true)"
[[ "$license_page" =~ MUI_PAGE_LICENSE[[:space:]]+\"(.*)\" ]] || fail "no licence page"
shown="${BASH_REMATCH[1]}"
cmp -s "$shown" "$source_dir/LICENSE" || fail "the licence page shows $shown, not LICENSE"
# The uninstaller deletes exactly what the installer put in place.
grep -Fq 'Delete "$INSTDIR\LICENSE"' "$script" || fail "LICENSE is not installed"

zips=("$work"/out/Velmora-*.zip)
[[ -f "${zips[0]}" ]] || fail "no ZIP made"
listing="$(cmake -E tar tf "${zips[0]}")"
for file in LICENSE README.txt velmora.exe velmora-list.exe; do
    grep -q "/$file\$" <<<"$listing" || fail "$file missing from the ZIP: $listing"
done
echo "installer script: Russian, its shortcuts and last page too, licence page, LICENSE packed" \
    "and installed"
