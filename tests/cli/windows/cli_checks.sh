#!/usr/bin/env bash
# korvaline-ede2json.exe as a Windows user runs it, one check per call (ctest runs each as a test of
# its own, through the cross build's emulator, the wine runner):
#   cli_checks.sh <check> <scratch folder> <examples folder> <Linux korvaline-ede2json> <small drive
#                 folder> <emulator...> <korvaline-ede2json.exe>
# Exits 77 (skipped) when what a check needs is not there: the Linux build's program to compare
# with, or the small drive (KORVALINE_SMALL_DRIVE, mounted by ctest's fixture).
set -euo pipefail
check=$1
out=$2
examples=$3
linux_cli=$4
small_folder=$5
shift 5
program=("$@")
example=$examples/lighting-gateway_EDE.csv

fail() {
    echo "FAILED: $*"
    exit 1
}
run() { "${program[@]}" "$@"; }

rm -rf "$out"
mkdir -p "$out"

# An export of several thousand objects, whose document (about 1.2 MB) no small drive holds.
big_export() {
    head -n 7 "$example"
    for i in $(seq 1 4000); do
        echo "OBJECT_ANALOG_VALUE:$((i + 100));4120;Device $i Level;2;$((i + 100));Room $i;0;0;100;Y;Y;;;;98;"
    done
}

# Skips unless the small drive is mounted (and so the folder is no part of a larger disk).
require_small_drive() {
    [ -n "${KORVALINE_SMALL_DRIVE:-}" ] && mountpoint -q "$small_folder" ||
        { echo "SKIPPED: no small drive of its own (mounting one needs root)"; exit 77; }
}

# A save onto the small drive that does not fit: status 1, the disk full in the system's words (the
# C runtime's text of ENOSPC, as for any other failed save), and nothing left on the drive but $1.
save_onto_full_drive() {
    big_export >"$out/big_EDE.csv"
    local status=0 target="$KORVALINE_SMALL_DRIVE\\big.json"
    run -o "$target" "$out/big_EDE.csv" >/dev/null 2>"$out/full.err" || status=$?
    local expected="korvaline-ede2json: $out/big_EDE.csv: Unable to write file \"$target\": No space left on device"
    [ "$status" = 1 ] || fail "status $status, expected 1"
    # The runtime ends a line of text with CR LF.
    local message
    message=$(tr -d '\r' <"$out/full.err")
    [ "$message" = "$expected" ] || fail "the message is \"$message\", expected \"$expected\""
    local left
    left=$(ls -A "$small_folder")
    [ "$left" = "${1:-}" ] || fail "the drive holds \"$left\" after the failed save"
}

case $check in
    ConvertsTheExample)
        run --out-dir "$out" "$example" >/dev/null
        test -s "$out/lighting-gateway_EDE.json" || fail "no document"
        ;;
    SameDocumentAsLinux)
        [ -x "$linux_cli" ] || { echo "SKIPPED: no Linux build's $linux_cli to compare with"; exit 77; }
        run --out-dir "$out" "$example" >/dev/null
        "$linux_cli" -o "$out/linux.json" "$example" >/dev/null
        cmp "$out/lighting-gateway_EDE.json" "$out/linux.json" || fail "the documents differ"
        ;;
    PathsBeyondTheAnsiCodePage)
        named="$out/Ωμέγα 例 Café"
        mkdir -p "$named" && cp "$example" "$named/"
        run --out-dir "$out" "$example" >/dev/null
        run --out-dir "$named" "$named/lighting-gateway_EDE.csv" >/dev/null
        cmp "$out/lighting-gateway_EDE.json" "$named/lighting-gateway_EDE.json" || fail "the documents differ"
        ;;
    StandardInputByteForByte)
        run --out-dir "$out" "$example" >/dev/null
        run -o - - <"$example" >"$out/stdin.json"
        cmp "$out/lighting-gateway_EDE.json" "$out/stdin.json" || fail "the document of standard input differs"
        ;;
    LetterCaseIsNoDifference)
        mkdir -p "$out/x" "$out/y" "$out/out"
        cp "$example" "$out/x/Site.csv"
        cp "$example" "$out/y/site.csv"
        status=0
        run --out-dir "$out/out" "$out/x/Site.csv" "$out/y/site.csv" >/dev/null 2>"$out/collision.err" || status=$?
        [ "$status" = 2 ] && [ -z "$(ls -A "$out/out")" ] ||
            fail "two inputs that differ in letter case only were both written (status $status)"
        grep -qF 'would both be written to' "$out/collision.err" || fail "no word of the collision: $(cat "$out/collision.err")"
        ;;
    RefusesItsOwnStandardInput)
        mkdir -p "$out/x"
        cp "$example" "$out/x/Site.csv"
        status=0
        run -o "$out/X/SITE.CSV" - <"$out/x/Site.csv" >/dev/null 2>"$out/stdin.err" || status=$?
        [ "$status" = 1 ] && cmp -s "$example" "$out/x/Site.csv" ||
            fail "standard input was written over by its own document (status $status)"
        grep -qF 'is the input file' "$out/stdin.err" || fail "no word of the refusal: $(cat "$out/stdin.err")"
        ;;
    ConsoleInUtf8)
        # A pseudo-terminal makes wine give the program a console; the console's code page is no
        # UTF-8, so narrow bytes would come out garbled. Wine's console draws with escape sequences
        # (a blank may be a cursor step) and wraps at the terminal's width: the width is made ample
        # and the sequences are undone before comparing.
        named="$out/Ωμέγα 例 Café"
        mkdir -p "$named" && cp "$example" "$named/"
        console=$(LC_ALL=C.UTF-8 script -qec "stty cols 400; $(printf '%q ' "${program[@]}" \
            --out-dir "$named" "$named/lighting-gateway_EDE.csv" "$named/missing_EDE.csv")" /dev/null |
            perl -pe 's/\e\[(\d*)C/" " x ($1 || 1)/ge; s/\e\[[0-9;?]*[A-Za-z]//g; s/\r//g' || true)
        grep -qF "$named\\lighting-gateway_EDE.json" <<<"$console" || fail "the console shows no path of the document: $console"
        grep -qF "korvaline-ede2json: $named/missing_EDE.csv: Unable to open file \"$named/missing_EDE.csv\"" <<<"$console" ||
            fail "the console shows no message on the missing input: $console"
        ;;
    DiskFillsDuringTheSave)
        require_small_drive
        save_onto_full_drive
        ;;
    DiskFullBeforeTheSave)
        require_small_drive
        trap 'rm -f "$small_folder/filler"' EXIT
        dd if=/dev/zero of="$small_folder/filler" bs=4k 2>/dev/null || true
        save_onto_full_drive filler
        ;;
    *)
        echo "unknown check $check" >&2
        exit 2
        ;;
esac
echo "PASSED"
