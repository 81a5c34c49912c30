# Shared by the benchmark scripts (sourced, not run): the program measured, the measuring
# launcher, the site tree and the median. Expects `root` and `work` (a temporary folder).

# Prints the velmora-list to measure: `$1` when given, else the release build, made first.
bench_program() {
    local program="$1"
    if [[ -z "$program" ]]; then
        if [[ -x "$root/scripts/build" ]]; then
            "$root/scripts/build" >&2
        else
            cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >&2
            cmake --build "$root/build" --target velmora-list >&2
        fi
        program="$root/build/bin/velmora-list"
    fi
    realpath "$program"
}

# Compiles bench/NAME.cpp into the work folder and prints the program's path.
bench_tool() {
    "${CXX:-c++}" -std=c++20 -O2 "$root/bench/$1.cpp" -o "$work/$1"
    echo "$work/$1"
}

# Prints the tree to measure: `$1` (generated there with `$2` entries unless it exists), or
# a generated tree in the work folder.
bench_tree() {
    local tree="${1:-$work/tree}"
    if [[ -d "$tree" ]]; then
        echo "tree: reusing $tree" >&2
    else
        echo "tree: generating $2 entries in $tree ..." >&2
        echo "tree: $("$root/bench/make_site_tree" --entries "$2" "$tree")" >&2
    fi
    realpath "$tree"
}

median() { printf '%s\n' "$@" | sort -g | awk '{a[NR] = $1} END {
    print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }
