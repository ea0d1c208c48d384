#!/usr/bin/env bash
# The small drive of the tests of a full disk: a file system of 64 KiB of its own (tmpfs), so that a
# save fills it, and in a Windows build a drive letter of the wine prefix that names it.
#   small-drive.sh mount <folder> [<wine prefix> <drive letter>]
#   small-drive.sh unmount <folder> [<wine prefix> <drive letter>]
# Mounting needs root: without the rights it exits 77 (skipped), and the tests that need the drive
# skip with their reason.
set -uo pipefail
action=$1
folder=$2
letter_link=${3:+$3/dosdevices/${4,,}:}

unmount() {
    [ -z "$letter_link" ] || rm -f "$letter_link"
    if mountpoint -q "$folder"; then
        umount "$folder" 2>/dev/null || umount -l "$folder" || exit 1
    fi
}

case $action in
    mount)
        # A drive left by a run that was killed is mounted afresh, empty.
        unmount
        mkdir -p "$folder"
        if ! mount -t tmpfs -o size=64k,mode=0777 korvaline-small-drive "$folder" 2>"$folder.log"; then
            echo "SKIPPED: no file system of its own could be mounted: $(cat "$folder.log")"
            exit 77
        fi
        if [ -n "$letter_link" ]; then
            mkdir -p "$(dirname "$letter_link")"
            ln -sfn "$folder" "$letter_link"
        fi
        df -k "$folder"
        ;;
    unmount)
        unmount
        ;;
    *)
        echo "usage: small-drive.sh mount|unmount <folder> [<wine prefix> <drive letter>]" >&2
        exit 2
        ;;
esac
