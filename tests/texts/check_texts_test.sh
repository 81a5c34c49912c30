#!/usr/bin/env bash
# scripts/check-texts against small trees: each case is one file under src/ and whether the
# check must refuse it. Comments may quote a Russian text, src/texts/ may hold any; a literal
# anywhere else fails, and the failure names the file and its line.
set -euo pipefail
script="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

# check_case NAME PATH EXPECT(pass|fail) CONTENT
check_case() {
    local name="$1" path="$2" expect="$3" content="$4"
    local tree="$work/$name"
    mkdir -p "$tree/scripts" "$tree/$(dirname "$path")"
    cp "$script" "$tree/scripts/check-texts"
    printf '%s\n' "$content" >"$tree/$path"
    git -C "$tree" init -q
    git -C "$tree" add -A
    local status=0
    "$tree/scripts/check-texts" 2>"$tree.err" || status=$?
    if [[ "$expect" == pass && "$status" -ne 0 ]]; then
        echo "FAIL $name: refused a tree it should accept:"; cat "$tree.err"; ((++failures))
    elif [[ "$expect" == fail && "$status" -eq 0 ]]; then
        echo "FAIL $name: accepted a Russian literal in $path"; ((++failures))
    elif [[ "$expect" == fail ]] && ! grep -q "^$path:[0-9]*:" "$tree.err"; then
        echo "FAIL $name: the failure does not name $path:"; cat "$tree.err"; ((++failures))
    fi
    return 0
}

check_case literal src/run/a.cpp fail 'const char* k = "Ошибка: нет файла.";'
check_case literal_line src/run/b.cpp fail $'int a;\n\nconst char* k =\n    "Предупреждение";'
check_case raw_string src/cli/c.cpp fail $'const char* k = R"(текст\nдальше)";'
check_case raw_string_delimited src/cli/d.cpp fail 'const char* k = R"x(a)" текст)x";'
check_case qt_literal src/gui/qt/e.cpp fail 'auto k = QStringLiteral("Часть");'
check_case after_digit_separator src/list/f.cpp fail 'int n = 1'"'"'000; const char* k = "байт";'
check_case char_literal_then_string src/list/g.cpp fail $'char q = \'"\'; const char* k = "да";'
check_case line_comment src/run/h.cpp pass $'// Writes "Ошибка: ..." when it fails.\nint a = 1;'
check_case block_comment src/run/i.cpp pass $'/* "Предупреждение": it\'s a warning */\nint a = 1;'
check_case string_then_comment src/run/j.cpp pass 'const char* k = "//"; // "Ошибка"'
check_case texts_header src/texts/k.h pass 'inline constexpr char kA[] = "Ошибка: нет файла.";'
check_case cmake_string src/cli/CMakeLists.txt fail 'set(DESCRIPTION "Список")'
check_case cmake_comment src/cli/CMakeLists.txt pass '# the "Список" line lives in src/texts'
check_case resource_template src/gui/win32/x.rc.in fail 'CAPTION "Окно"'
check_case latin_only src/run/l.cpp pass 'const char* k = "Error: no file.";'

if ((failures > 0)); then exit 1; fi
