# Sourced by the scripts that start a Wine session for the tests (wine.sh exec, the small-screen, stacking
# and outside checks). A session is a prefix's wineserver and the processes Wine starts in it.
#
# A test stopped at its time limit is killed without its clean-up, and the wineserver it started stays,
# with its desktop on a display that is gone: a program started later in that session is given the old
# display's size (a window placed for a 1280x1024 screen on a 640x480 one). So a test ends whatever it
# finds running for its prefix before it starts its own session, under the prefix's session lock, which
# it holds until it ends (every Wine process it starts is started with the lock's descriptor closed, so
# that nothing it leaves behind holds the lock).

# Takes the prefix's session lock (its descriptor in session_lock) for the rest of the calling script.
take_session_lock() {
    exec {session_lock}>"$WINEPREFIX.session-lock"
    flock "$session_lock"
}

# Ends a session another run left for the prefix; call with the lock held.
end_left_session() {
    wineserver -k {session_lock}>&- 2>/dev/null || true
    wineserver -w {session_lock}>&- 2>/dev/null || true
}

# The lock, nothing left over, and a session of the caller's own: a persistent wineserver and the
# session's processes (services, the desktop window), detached from the caller's output.
start_own_session() {
    take_session_lock
    end_left_session
    wineserver -p {session_lock}>&- 2>/dev/null || true
    wine rundll32.exe user32.dll,GetDesktopWindow </dev/null >/dev/null 2>&1 {session_lock}>&- || true
}

# Ends the caller's session.
end_own_session() {
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
}
