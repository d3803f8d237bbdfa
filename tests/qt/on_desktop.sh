#!/usr/bin/env bash
# Runs a command the way a desktop user meets the program: on an X display of its own (Xvfb) under a
# window manager (Openbox) that frames, titles and activates windows, with the Qt build on X11.
#   on_desktop.sh <command> [arguments]
# The command starts once the window manager is up; its exit status is this script's.
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 <command> [arguments]" >&2; exit 2; }
for tool in Xvfb openbox; do
    command -v "$tool" >/dev/null || { echo "$0: $tool is missing: run scripts/install-deps.sh linux" >&2; exit 127; }
done

work=$(mktemp -d)
xvfb=
cleanup() {
    if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/x_display.sh"
start_xvfb 1280x1024 || exit 1
xvfb=$xvfb_pid
export QT_QPA_PLATFORM=xcb

# Openbox runs the command once it manages the screen, and leaves when the command is done.
printf '%q ' "$@" >"$work/command"
cat >"$work/run" <<SCRIPT
#!/usr/bin/env bash
cd $(printf '%q' "$PWD")
status=0
$(cat "$work/command") >"$work/output" 2>&1 || status=\$?
echo "\$status" >"$work/status"
openbox --exit
SCRIPT
chmod +x "$work/run"
openbox --sm-disable --startup "$work/run" >/dev/null 2>&1 </dev/null
cat "$work/output" 2>/dev/null || true
[ -s "$work/status" ] || { echo "$0: the command did not run to its end" >&2; exit 1; }
exit "$(cat "$work/status")"
