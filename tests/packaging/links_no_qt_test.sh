#!/usr/bin/env bash
# velmora-list must start without Qt: neither its own NEEDED entries nor the libraries those
# bring (ldd) may name a Qt library. The window's profile module, when given, must need Qt, so
# the check is seen to find it where it is. Nor does it map zlib or libidn2 at start: they are
# loaded when a .gz list or an international host name needs them.
# Usage: links_no_qt_test.sh VELMORA_LIST [PROFILE_MODULE]
set -euo pipefail
program="$1"
module="${2:-}"
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

needed() { readelf --dynamic --wide "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p'; }
loaded() { ldd "$1" | awk '{print $1}'; }

program_needed="$(needed "$program")"
program_loaded="$(loaded "$program")"
# Both lists name the C library, or the reading went wrong and would find no Qt in anything.
grep -q '^libc\.so' <<<"$program_needed" || fail "readelf shows no libc in $program: [$program_needed]"
grep -q '^libc\.so' <<<"$program_loaded" || fail "ldd shows no libc for $program: [$program_loaded]"
if qt="$(grep '^libQt' <<<"$program_needed$program_loaded")"; then
    fail "velmora-list needs Qt: $(echo $qt)"
fi

if on_demand="$(grep '^libz\.so\|^libidn2\.so' <<<"$program_needed")"; then
    fail "velmora-list maps at every start what it loads on demand: $(echo $on_demand)"
fi

if [[ -n "$module" ]]; then
    grep -q '^libQt6Core' <<<"$(needed "$module")" ||
        fail "the profile module $module does not need Qt Core: is the check blind?"
fi

if ((failures > 0)); then
    exit 1
fi
echo "velmora-list needs no Qt library"
