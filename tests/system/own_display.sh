# Sourced by the system checks that need an X display of their own.
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/x_display.sh"
#   own_display WORK   starts Xvfb (start_xvfb, its log in WORK/xvfb.log), sets xvfb to its process and
#                      display (and DISPLAY) to ":N"; the caller's cleanup kills "$xvfb".
own_display() {
    start_xvfb 1024x768 "$1/xvfb.log" || exit 1
    xvfb=$xvfb_pid
    display=$DISPLAY
}

#   hold_dead_display [FROM]   sets dead to a display number no server has, from FROM (1) up, and holds it
#                              with a lock file naming this shell, so that no X server starting meanwhile
#                              (other tests start theirs beside this one) takes it; the caller's cleanup
#                              removes "$dead_lock".
hold_dead_display() {
    dead=${1:-1}
    until [ ! -e "/tmp/.X11-unix/X$dead" ] && (set -C; printf '%10d\n' $$ >"/tmp/.X$dead-lock") 2>/dev/null; do
        dead=$((dead + 1))
    done
    dead_lock=/tmp/.X$dead-lock
}
