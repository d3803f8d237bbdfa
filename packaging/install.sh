#!/usr/bin/env bash
# make install and make uninstall: the Linux build installed under a prefix (DESTDIR honoured), with its
# program stripped, and removed again, down to the folders the installation made.
#   install.sh install BUILD_DIR PREFIX
#   install.sh uninstall BUILD_DIR
# The installation is recorded in BUILD_DIR/install_record.txt (or $INSTALL_RECORD): one line per file ("f PATH") and per
# folder that did not exist before ("d PATH"), paths as written (DESTDIR included). Uninstalling removes
# the files and then each of those folders that is empty; a folder that was there before, or that has
# gained files of someone else's since, stays.
set -euo pipefail

usage() { echo "usage: $0 install BUILD_DIR PREFIX | uninstall BUILD_DIR" >&2; exit 2; }
[ $# -ge 2 ] || usage
action=$1 build=$2
record=${INSTALL_RECORD:-$build/install_record.txt}

case $action in
install)
    [ $# -eq 3 ] || usage
    prefix=$(realpath -m -- "$3")
    destdir=${DESTDIR:-}
    # What the installation will write, found by installing into a scratch folder first.
    stage=$(mktemp -d)
    trap 'rm -rf "$stage"' EXIT
    DESTDIR=$stage cmake --install "$build" --prefix "$prefix" --strip >/dev/null
    mapfile -t files < <(cd "$stage" && find . \( -type f -o -type l \) -printf '/%P\n' | sort)
    [ ${#files[@]} -gt 0 ] || { echo "$0: the build installs nothing" >&2; exit 1; }
    declare -A made=()
    for file in "${files[@]}"; do
        folder=$(dirname "$file")
        while [ "$folder" != / ] && [ ! -d "$destdir$folder" ]; do
            made[$destdir$folder]=1
            folder=$(dirname "$folder")
        done
    done
    cmake --install "$build" --prefix "$prefix" --strip
    # An earlier installation's record is kept: its folders were made by us even if they exist now.
    {
        [ -f "$record" ] && cat "$record"
        for file in "${files[@]}"; do echo "f $destdir$file"; done
        for folder in "${!made[@]}"; do echo "d $folder"; done
    } | sort -u >"$record.new"
    mv "$record.new" "$record"
    echo "Installed under $destdir$prefix; make uninstall removes it again."
    ;;
uninstall)
    [ $# -eq 2 ] || usage
    if [ ! -f "$record" ]; then
        echo "$0: nothing to uninstall: $record is missing (make install writes it)" >&2
        exit 1
    fi
    while read -r kind path; do
        [ "$kind" = f ] && { rm -f -- "$path" && echo "-- Removed: $path"; }
    done <"$record"
    # Deepest folders first, and only the empty ones.
    while read -r kind path; do
        if [ "$kind" = d ] && [ -d "$path" ]; then
            if rmdir -- "$path" 2>/dev/null; then echo "-- Removed: $path/"; else echo "-- Kept, not empty: $path/"; fi
        fi
    done < <(awk '$1 == "d"' "$record" | sort -r)
    rm -f -- "$record"
    ;;
*) usage ;;
esac
