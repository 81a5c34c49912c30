#!/usr/bin/env bash
# Regenerates the small PE executables that the version tests read. Needs Debian's MinGW cross
# tools (gcc-mingw-w64, binutils-mingw-w64); the tests only read the committed results.
#
#   version32.exe   32-bit, FILEVERSION 3,2,5,17, stamp 07.01.2020 14:03:10, and a section after
#                   .rsrc so that the resource section is found by name, not by position
#   version64.exe   64-bit, FILEVERSION 3,2,5,17, stamp 07.01.2020 14:03:10, .rsrc last
#   no_version.exe  32-bit, a data resource but no version resource, same stamp
#   zero_stamp.exe  64-bit, FILEVERSION 12,0,1,3, resource directory stamp left at zero
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# DOS date-time of 7 January 2020, 14:03:10: date (40 << 9 | 1 << 5 | 7) = 0x5027 in the high
# half, time (14 << 11 | 3 << 5 | 10 / 2) = 0x7065 in the low half; stored little-endian.
readonly kStampBytes='\x65\x70\x27\x50'

cat >"$work/entry.c" <<'C'
void entry(void) {}
C
cat >"$work/tail.c" <<'C'
__attribute__((section(".tail"), used)) const char tail_marker[4] = "end";
C
cat >"$work/tail.ld" <<'LD'
SECTIONS
{
  .tail BLOCK(__section_alignment__) : { *(.tail) }
}
INSERT AFTER .rsrc;
LD

version_rc() {  # version_rc a,b,c,d
    cat <<RC
1 VERSIONINFO
FILEVERSION $1
PRODUCTVERSION $1
BEGIN
  BLOCK "VarFileInfo"
  BEGIN
    VALUE "Translation", 0x419, 1200
  END
END
RC
}
version_rc 3,2,5,17 >"$work/version.rc"
version_rc 12,0,1,3 >"$work/version12.rc"
printf '1 RCDATA\nBEGIN\n  "no version here\\0"\nEND\n' >"$work/data.rc"

# link NAME ARCH RC [extra link arguments...]
link() {
    local name="$1" arch="$2" rc="$3"
    shift 3
    local entry=entry
    [[ "$arch" == i686 ]] && entry=_entry  # 32-bit C symbols carry a leading underscore
    "$arch-w64-mingw32-windres" "$work/$rc" -O coff -o "$work/$name.res.o"
    "$arch-w64-mingw32-gcc" -Os -nostdlib -s -e "$entry" -fno-asynchronous-unwind-tables \
        -Wl,--no-insert-timestamp "$work/entry.c" "$work/$name.res.o" "$@" -o "$here/$name"
}

# windres writes zero into the resource directory's TimeDateStamp; put the DOS stamp there.
patch_stamp() {
    local file="$1" arch="$2" rsrc_offset
    rsrc_offset=$("$arch-w64-mingw32-objdump" -h "$file" | awk '$2 == ".rsrc" { print $6 }')
    printf "$kStampBytes" |
        dd of="$file" bs=1 seek=$((0x$rsrc_offset + 4)) conv=notrunc status=none
}

link version32.exe i686 version.rc "$work/tail.c" -Wl,-T,"$work/tail.ld"
patch_stamp "$here/version32.exe" i686
link version64.exe x86_64 version.rc
patch_stamp "$here/version64.exe" x86_64
link no_version.exe i686 data.rc
patch_stamp "$here/no_version.exe" i686
link zero_stamp.exe x86_64 version12.rc
