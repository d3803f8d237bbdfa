# Sourced by the system checks that need an X display of their own.
#   own_display WORK   starts Xvfb (it picks a free number, written to WORK/display), sets xvfb to its
#                      process and display to ":N"; the caller's cleanup kills "$xvfb".
own_display() {
    local work=$1
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb=$!
    for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
    [ -s "$work/display" ] || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
    display=":$(cat "$work/display")"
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
