#!/usr/bin/env bash
# Checks the shell completions of velmora-list against the program itself: every long option in
# its --help is offered by each shell and no shell offers one it lacks; bash and fish complete
# options, option values and the folder as a user would see them.
# Usage: completion_test.sh VELMORA_LIST COMPLETIONS_DIR
set -euo pipefail
program="$1"
dir="$2"
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

help_options="$("$program" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u)"
[[ -n "$help_options" ]] || fail "no long options found in '$program --help'"

# Long options each completion file names, in the form its shell writes them.
bash_options="$(grep -oE -- "compgen -W '[^']*--[^']*'" "$dir/velmora-list.bash" |
    grep -oE -- '--[a-z][a-z-]*' | sort -u)"
zsh_options="$(grep -oE -- "'(\([^)]*\))?\{?--[a-z][a-z-]*|,--[a-z][a-z-]*" "$dir/_velmora-list" |
    grep -oE -- '--[a-z][a-z-]*' | sort -u)"
fish_options="$(grep -oE -- ' -l [a-z][a-z-]*' "$dir/velmora-list.fish" |
    sed 's/ -l /--/' | sort -u)"
for shell in bash zsh fish; do
    var="${shell}_options"
    if [[ "${!var}" != "$help_options" ]]; then
        fail "$shell completion offers [$(echo ${!var})], --help has [$(echo $help_options)]"
    fi
done

# bash: run the completion function as bash-completion would for each command line (cursor at
# the end) and compare the candidates.
work="$(mktemp -d "${TMPDIR:-/tmp}/velmora-completion.XXXXXX")"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/site/docs" "$work/shop"
touch "$work/site/index.htm" "$work/notes.txt"

bash_complete() {
    (
        cd "$work"
        # shellcheck disable=SC1091
        source /usr/share/bash-completion/bash_completion
        # shellcheck disable=SC1090
        source "$dir/velmora-list.bash"
        COMP_LINE="$1"
        COMP_POINT=${#COMP_LINE}
        read -r -a COMP_WORDS <<<"$COMP_LINE"
        [[ "$COMP_LINE" == *" " ]] && COMP_WORDS+=("")
        COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
        _velmora_list velmora-list "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
        if ((${#COMPREPLY[@]} > 0)); then
            printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' '
        fi
    )
}

# command line | expected candidates, sorted, space separated
bash_cases=(
    "velmora-list --e|--exclude --ext "
    "velmora-list --format |txt xml "
    "velmora-list --exclude draft s|shop site "
    "velmora-list --|$(echo $help_options) "
    "velmora-list --ext |htm html "
    "velmora-list --ext h|htm html "
    "velmora-list --ext html s|shop site "
    "velmora-list s|shop site "
    "velmora-list --file no|notes.txt "
    "velmora-list site |"
    "velmora-list --version |"
)
if [[ -r /usr/share/bash-completion/bash_completion ]]; then
    for row in "${bash_cases[@]}"; do
        line="${row%%|*}"
        want="${row#*|}"
        got="$(bash_complete "$line")"
        [[ "$got" == "$want" ]] || fail "bash '$line': got [$got], want [$want]"
    done
else
    fail "bash-completion is not installed (scripts/setup --package installs it)"
fi

# fish answers "complete -C LINE" with one candidate a line, a tab before its description.
fish_cases=(
    "velmora-list --e|--exclude --ext "
    "velmora-list --format |txt xml "
    "velmora-list --ext |htm html "
    "velmora-list s|shop/ site/ "
)
if command -v fish >/dev/null; then
    for row in "${fish_cases[@]}"; do
        line="${row%%|*}"
        want="${row#*|}"
        got="$(cd "$work" && HOME="$work" fish --no-config -c \
            "source '$dir/velmora-list.fish'; complete -C '$line'" | cut -f1 | sort | tr '\n' ' ')"
        [[ "$got" == "$want" ]] || fail "fish '$line': got [$got], want [$want]"
    done
else
    fail "fish is not installed (scripts/setup --package installs it)"
fi

if command -v zsh >/dev/null; then
    zsh -n "$dir/_velmora-list" || fail "zsh cannot parse _velmora-list"
else
    fail "zsh is not installed (scripts/setup --package installs it)"
fi

if ((failures > 0)); then
    exit 1
fi
echo "completions match velmora-list --help"
