#!/usr/bin/env bash
# Runs the Linux build under strace on a virtual X display, clicks through the windows with xdotool
# (Options and OK, Help and OK, About, Readme and OK, OK, Quit) and checks every file the program looked
# up, opened or created and every connection it made against allowed_files_and_connections.txt: its own
# libraries, fonts, icons, the toolkit's configuration, the display server and the desktop bus.
# Usage: check_files_and_connections.sh PROGRAM [OUTPUT_DIR]   (the list seen is left in OUTPUT_DIR)
set -euo pipefail
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
out=${2:-.}
mkdir -p "$out"
for tool in Xvfb xdotool strace; do
    command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps.sh linux installs it)" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb=""
traced=""
cleanup() {
    [ -n "$traced" ] && kill "$traced" 2>/dev/null || true
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/home"
mkdir -m 700 "$work/run"

# A display of our own: Xvfb picks a free number and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(cat "$work/display")"

# A plain user's environment: a home of its own, a runtime folder, a desktop bus address (where nothing
# listens, as on a desktop without one running), nothing else.
cd "$work"
env -i DISPLAY="$DISPLAY" HOME="$work/home" XDG_RUNTIME_DIR="$work/run" LANG=C.UTF-8 PATH=/usr/bin:/bin \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$work/run/bus" \
    strace -f -qq -y -s 512 -e trace=file,network -e signal=none -o "$work/trace.log" "$program" &
traced=$!

window() {  # the shown window with this exact title
    timeout 10 xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1
}
gone() {
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
        sleep 0.05
    done
    echo "window '$1' did not go away" >&2
    exit 1
}
click() {  # window, x, y in the window's client area (pixels at 96 dpi: twips / 15)
    xdotool mousemove --window "$1" "$2" "$3" click 1
}

main=$(window Zoddle)
[ -n "$main" ] || { echo "the main window did not come up" >&2; exit 1; }
click "$main" 400 376                       # Options
click "$(window Options)" 48 288            # OK!
gone Options
click "$main" 136 376                       # Help
click "$(window 'You DO need help\.\.\.')" 48 168   # OK!
gone 'You DO need help\.\.\.'
click "$main" 224 376                       # About
about=$(window 'Zoddle v2\.0')
click "$about" 224 304                      # Readme
click "$(window Readme)" 48 184             # OK!
gone Readme
click "$about" 48 304                       # OK!
gone 'Zoddle v2\.0'
click "$main" 48 376                        # Quit
status=0
timeout 10 tail --pid="$traced" -f /dev/null || { echo "the program did not end after Quit" >&2; exit 1; }
wait "$traced" || status=$?
traced=""
[ "$status" -eq 0 ] || { echo "the program ended with status $status" >&2; exit 1; }

escape() { printf '%s' "$1" | sed -e 's/[][\.*^$+?(){}|/]/\\&/g'; }
folders=""
dir=$(dirname "$program")
while [ "$dir" != / ]; do
    folders="${folders:+$folders|}$(escape "$dir")"
    dir=$(dirname "$dir")
done
awk -v program="$(escape "$program")" -v programDir="$(escape "$(dirname "$program")")" \
    -v folders="(${folders:-/})" -v home="$(escape "$work/home")" -v runtime="$(escape "$work/run")" -v cwd="$work" \
    -v seen="$out/files-and-connections.txt" -v allowedFile="$here/allowed_files_and_connections.txt" '
function placeholders(r) {
    gsub(/@PROGRAM_DIR@/, programDir, r); gsub(/@PROGRAM@/, program, r); gsub(/@FOLDERS_TO_PROGRAM@/, folders, r)
    gsub(/@HOME@/, home, r); gsub(/@RUNTIME@/, runtime, r)
    return r
}
function allowed(section, path,    i) {
    for (i = 1; i <= count[section]; ++i) if (path ~ ("^" rule[section, i] "$")) return 1
    return 0
}
function note(section, path, line) {
    if (!((section, path) in noted)) {
        noted[section, path] = 1
        print section " " path > seen
        if (!allowed(section, path)) { bad[++bads] = section " " path "\n    " line }
    }
}
# The quoted strings of a call, unescaped enough for paths.
function strings(args, list,    n, s) {
    n = 0
    while (match(args, /"([^"\\]|\\.)*"/)) {
        s = substr(args, RSTART + 1, RLENGTH - 2)
        list[++n] = s
        args = substr(args, RSTART + RLENGTH)
    }
    return n
}
# A path relative to the directory descriptor before it (-y shows it as fd</dir>) or the working folder.
function resolve(path, args,    dir) {
    if (path == "" || substr(path, 1, 1) == "/") return path
    dir = cwd
    if (match(args, /^[0-9]+</)) { dir = substr(args, RLENGTH + 1); dir = substr(dir, 1, index(dir, ">") - 1) }
    return dir "/" path
}
BEGIN {
    while ((getline l < allowedFile) > 0) {
        if (l ~ /^#/ || l ~ /^[ \t]*$/) continue
        if (l ~ /^\[/) { section = substr(l, 2, length(l) - 2); continue }
        rule[section, ++count[section]] = placeholders(l)
    }
    split("open openat openat2 creat access faccessat faccessat2 stat lstat newfstatat statx readlink readlinkat " \
          "execve execveat mkdir mkdirat rmdir unlink unlinkat rename renameat renameat2 link linkat symlink symlinkat " \
          "chmod fchmodat chown lchown fchownat truncate statfs chdir chroot utime utimes utimensat futimesat " \
          "inotify_add_watch getxattr lgetxattr setxattr lsetxattr listxattr llistxattr removexattr lremovexattr " \
          "mknod mknodat", names, " ")
    for (i in names) fileCall[names[i]] = 1
    split("creat mkdir mkdirat rmdir unlink unlinkat rename renameat renameat2 link linkat symlink symlinkat chmod " \
          "fchmodat chown lchown fchownat truncate utime utimes utimensat futimesat setxattr lsetxattr removexattr " \
          "lremovexattr mknod mknodat", names, " ")
    for (i in names) writeCall[names[i]] = 1
    split("rename renameat renameat2 link linkat symlink symlinkat", names, " ")
    for (i in names) twoPaths[names[i]] = 1
}
{
    line = $0
    sub(/^[0-9]+ +/, "", line)
    if (!match(line, /^[a-z0-9_]+\(/)) next
    name = substr(line, 1, RLENGTH - 1)
    args = substr(line, RLENGTH + 1)
    if (name in fileCall) {
        n = strings(args, list)
        if (n == 0) next
        last = (name in twoPaths) ? 2 : 1
        writing = (name in writeCall) || ((name ~ /^open/) && args ~ /O_(WRONLY|RDWR|CREAT|TRUNC|APPEND)/)
        for (i = 1; i <= last && i <= n; ++i) {
            path = resolve(list[i], args)
            if (path == "") continue
            note(writing ? "write" : "read", path, $0)
        }
        next
    }
    if (args ~ /AF_INET6?|AF_NETLINK|AF_PACKET|AF_BLUETOOTH/) { note("connect", name " outside the machine", $0); next }
    if (name == "socket" && args !~ /^AF_UNIX/) { note("connect", "socket " args, $0); next }
    if (name == "bind" || name == "listen" || name ~ /^accept/) { note("connect", name " (serving)", $0); next }
    if (name == "connect" && match(args, /sun_path=@?"[^"]*"/)) {
        s = substr(args, RSTART + 9, RLENGTH - 9)
        gsub(/"/, "", s)
        note("connect", s, $0)
    }
}
END {
    close(seen)
    if (bads > 0) {
        print "not allowed by tests/system/allowed_files_and_connections.txt:"
        for (i = 1; i <= bads; ++i) print "  " bad[i]
        exit 1
    }
}' "$work/trace.log"
sort -o "$out/files-and-connections.txt" "$out/files-and-connections.txt"
echo "files and connections: $(grep -c '^read ' "$out/files-and-connections.txt") looked up or read," \
     "$(grep -c '^write ' "$out/files-and-connections.txt" || true) written," \
     "$(grep -c '^connect ' "$out/files-and-connections.txt" || true) connections; all allowed" \
     "(list: $out/files-and-connections.txt)"
