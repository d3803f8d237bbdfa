#!/usr/bin/env bash
# Runs the Linux build under strace on a virtual X display, clicks through the windows with xdotool
# (Options and OK, Help and OK, About, Readme and OK, OK; the Prize window and one of its message boxes;
# pastes in the help text with the clipboard empty and full, by keys and by the middle button; Quit) and
# checks every file the program looked up, opened or created, every library it loaded, and every
# connection it made or datagram it sent to an address, against allowed_files_and_connections.txt: its
# own libraries (those it links and those of the Qt plugins it is expected to load), fonts, icons, the
# toolkit's configuration, the display server and the desktop bus. Before that, the check itself is
# shown a made-up trace of what it must refuse.
# Where it clicks comes from the program's own tables, as LAYOUT_POINTS prints them (bench/layout_points.cpp;
# by default the one beside PROGRAM).
# Usage: check_files_and_connections.sh PROGRAM [OUTPUT_DIR [LAYOUT_POINTS]]   (the list seen is left in OUTPUT_DIR)
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/check_start.sh"
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
out=${2:-.}
layout_points=${3:-$(dirname "$program")/layout_points}
mkdir -p "$out"
need_tools Xvfb xdotool strace
start_work traced
"$layout_points" >"$work/points.txt"

# A display of our own.
own_display "$work"
export DISPLAY=$display

# A plain user's environment: a home of its own, a runtime folder, a desktop bus address (where nothing
# listens, as on a desktop without one running), nothing else.
cd "$work"
env -i DISPLAY="$DISPLAY" HOME="$work/home" XDG_RUNTIME_DIR="$work/run" LANG=C.UTF-8 PATH=/usr/bin:/bin \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$work/run/bus" \
    strace -f -qq -y -s 512 -e trace=file,network,mmap -e signal=none -o "$work/trace.log" "$program" &
traced=$!

point() {  # FORM CONTROL: the centre of the control in its window's client area, "x y"
    awk -v form="$1" -v control="$2" '$1 == form && $2 == control { print $3, $4; found = 1 }
        END { if (!found) exit 1 }' "$work/points.txt" || { echo "no control $2 in $1" >&2; exit 1; }
}
click() {  # window, FORM CONTROL: a click on the control's centre
    local at
    at=$(point "$2" "$3")
    xdotool mousemove --window "$1" "${at% *}" "${at#* }" click 1
}

main=$(window Zoddle)
[ -n "$main" ] || { echo "the main window did not come up" >&2; exit 1; }
click "$main" Form1 Command6                      # Options
click "$(window Options)" Form4 Command1          # OK!
gone Options
click "$main" Form1 Command3                      # Help
click "$(window 'You DO need help\.\.\.')" Form3 Command1   # OK!
gone 'You DO need help\.\.\.'
click "$main" Form1 Command4                      # About
about=$(window 'Zoddle v2\.0')
click "$about" Form2 Command3                     # Readme
click "$(window Readme)" Form5 Command1           # OK!
gone Readme
click "$about" Form2 Command1                     # OK!
gone 'Zoddle v2\.0'
# The Prize window: Extended Dorl 2.0 checked in Options, then a double-click on Help's corner picture;
# its Dorl button brings up a message box, which Enter dismisses.
click "$main" Form1 Command6                      # Options
options=$(window Options)
click "$options" Form4 Check1                     # Extended Dorl 2.0
click "$options" Form4 Command1                   # OK!
gone Options
click "$main" Form1 Command3                      # Help
help=$(window 'You DO need help\.\.\.')
corner=$(point Form3 Picture1)
xdotool mousemove --window "$help" "${corner% *}" "${corner#* }" click --repeat 2 --delay 80 1   # the corner picture
prize=$(window 'You win a prize!!!!')
[ -n "$prize" ] || { echo "the Prize window did not come up" >&2; exit 1; }
click "$prize" Form6 Command4                     # Dorl
box=$(window Dorl)
[ -n "$box" ] || { echo "the message box did not come up" >&2; exit 1; }
# With no window manager, keys go to the window under the pointer.
xdotool mousemove --window "$box" 10 10 key --clearmodifiers Return
gone Dorl
xdotool windowmove "$prize" 620 0           # out of the way of the help text, which it covers
# Pastes in the help text: with the clipboard and the selection empty, then with text the program
# copied itself; by Ctrl+V, Shift+Insert and the middle button.
click "$help" Form3 Text1
xdotool key --clearmodifiers ctrl+v shift+Insert
xdotool click 2
xdotool type --delay 20 "pasted"
xdotool key --clearmodifiers ctrl+a ctrl+c End ctrl+v shift+Insert
xdotool click 2
click "$help" Form3 Command1                      # OK!
gone 'You DO need help\.\.\.'
click "$main" Form1 Command2                      # Quit
status=0
timeout "$limit" tail -s 0.1 --pid="$traced" -f /dev/null || { echo "the program did not end after Quit" >&2; exit 1; }
wait "$traced" || status=$?
traced=""
[ "$status" -eq 0 ] || { echo "the program ended with status $status" >&2; exit 1; }

escape() { printf '%s' "$1" | sed -e 's/[][\.*^$+?(){}|/]/\\&/g'; }
# The libraries the program may load: those it links, and those of the Qt plugins it is expected to load
# (listed in the allowed file), each by the names the loader opens and by the file it maps.
qt_core=$(ldd "$program" | awk '$1 ~ /^libQt6Core/ { print $3 }')
[ -n "$qt_core" ] || { echo "ldd finds no Qt in $program" >&2; exit 1; }
plugin_dir=$(dirname "$(readlink -f "$qt_core")")/qt6/plugins
expected_plugins=$(awk '/^\[/ { section = $0; next } section == "[plugins]" && !/^#/ && NF { print }' \
    "$here/allowed_files_and_connections.txt")
linked() {  # every library a binary needs, its own path included
    echo "$1"
    ldd "$1" | awk '$2 == "=>" && $3 ~ /^\// { print $3 } $1 ~ /^\// { print $1 }'
}
libraries=""
for binary in "$program" $(for p in $expected_plugins; do realpath -s -m "$plugin_dir/$p"; done); do
    [ -e "$binary" ] || { echo "expected plugin $binary is not installed" >&2; exit 1; }
    for lib in $(linked "$binary"); do
        for name in "$lib" "$(readlink -f "$lib")"; do
            for form in "$name" "${name#/usr}" "/usr${name#/usr}"; do libraries="$libraries $form"; done
        done
    done
done
folders=""
dir=$(dirname "$program")
while [ "$dir" != / ]; do
    folders="${folders:+$folders|}$(escape "$dir")"
    dir=$(dirname "$dir")
done
check_trace() {  # TRACE SEEN: every entry of the trace against the allowed file; the entries seen into SEEN
awk -v program="$(escape "$program")" -v programDir="$(escape "$(dirname "$program")")" \
    -v folders="(${folders:-/})" -v libraryList="$libraries" -v home="$(escape "$work/home")" -v runtime="$(escape "$work/run")" -v cwd="$work" \
    -v seen="$2" -v allowedFile="$here/allowed_files_and_connections.txt" '
function placeholders(r) {
    gsub(/@PROGRAM_DIR@/, programDir, r); gsub(/@PROGRAM@/, program, r); gsub(/@FOLDERS_TO_PROGRAM@/, folders, r)
    gsub(/@HOME@/, home, r); gsub(/@RUNTIME@/, runtime, r); if (r == "@LIBRARIES@") r = "\001libraries"
    return r
}
function allowed(section, path,    i) {
    for (i = 1; i <= count[section]; ++i) {
        # The libraries are a set of paths, looked up as such.
        if (rule[section, i] == "\001libraries") { if (path in library) return 1; continue }
        if (path ~ ("^" rule[section, i] "$")) return 1
    }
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
    n = split(libraryList, names, " ")
    for (i = 1; i <= n; ++i) library[names[i]] = 1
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
    # A library: any file mapped to be run.
    if (name == "mmap") {
        if (args ~ /PROT_EXEC/ && match(args, /[0-9]+<[^>]+>/)) {
            s = substr(args, RSTART, RLENGTH)
            note("load", substr(s, index(s, "<") + 1, length(s) - index(s, "<") - 1), $0)
        }
        next
    }
    if (args ~ /AF_INET6?|AF_NETLINK|AF_PACKET|AF_BLUETOOTH/) { note("connect", name " outside the machine", $0); next }
    if (name == "socket" && args !~ /^AF_UNIX/) { note("connect", "socket " args, $0); next }
    if (name == "bind" || name == "listen" || name ~ /^accept/) { note("connect", name " (serving)", $0); next }
    # A connection, or a datagram sent to an address of its own (sendto, sendmsg with a msg_name).
    if ((name == "connect" || name ~ /^send(to|msg|mmsg)$/) && match(args, /sun_path=@?"[^"]*"/)) {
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
}' "$1"
}

# The check itself, on a made-up trace of what it must refuse: a library outside the program's, a
# datagram to the system log's socket, one sent across the network, and a connection to another
# program's socket. Each must be named.
cat >"$work/refused.log" <<'EOF'
100 mmap(NULL, 8192, PROT_READ|PROT_EXEC, MAP_PRIVATE|MAP_DENYWRITE, 3</usr/lib/x86_64-linux-gnu/libsomething-else.so.1>, 0) = 0x7f0000000000
100 sendto(5<socket:[1]>, "<14>zoddle", 10, MSG_NOSIGNAL, {sa_family=AF_UNIX, sun_path="/dev/log"}, 110) = 10
100 sendmsg(6<socket:[2]>, {msg_name={sa_family=AF_INET, sin_port=htons(53), sin_addr=inet_addr("192.0.2.1")}, msg_namelen=16, msg_iov=[{iov_base="x", iov_len=1}], msg_iovlen=1, msg_controllen=0, msg_flags=0}, 0) = 1
100 connect(7<socket:[3]>, {sa_family=AF_UNIX, sun_path="/run/other.sock"}, 110) = 0
EOF
if check_trace "$work/refused.log" "$work/refused-seen.txt" >"$work/refused.out"; then
    echo "the check let a made-up trace of refused calls through" >&2
    exit 1
fi
for entry in "load /usr/lib/x86_64-linux-gnu/libsomething-else.so.1" "connect /dev/log" \
             "connect sendmsg outside the machine" "connect /run/other.sock"; do
    grep -qF "  $entry" "$work/refused.out" || { echo "the check did not name: $entry" >&2; cat "$work/refused.out" >&2; exit 1; }
done

check_trace "$work/trace.log" "$out/files-and-connections.txt"
sort -o "$out/files-and-connections.txt" "$out/files-and-connections.txt"
echo "files and connections: $(grep -c '^read ' "$out/files-and-connections.txt") looked up or read," \
     "$(grep -c '^write ' "$out/files-and-connections.txt" || true) written," \
     "$(grep -c '^connect ' "$out/files-and-connections.txt" || true) connections; all allowed" \
     "(list: $out/files-and-connections.txt)"
