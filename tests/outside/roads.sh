#!/usr/bin/env bash
# Fixed roads for the random user from the outside, each from a fresh start of the program:
#
#   tests/outside/roads.sh OUTSIDE_USER qt|win32 PROGRAM
#
# The keyboard after a window goes by the window manager's close request, by Alt+F4 and by its OK: the
# window that opened it is active again with the focus on the button that opened it, so Space and Enter
# click that button again.
# The same when another window of the program is up beside them: with the Prize window open, About closed
# by the close request gives the keyboard back to the main window, not to the Prize window.
#
# Select-all and copy in an emptied help text copy nothing: the clipboard keeps what it held. A drag that
# starts in selected help text may move that text (Qt's text boxes do).
#
# Separate clicks stay separate: two slow clicks and a click after them on the same picture make no
# double-click.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
roads=(
    # With the Prize window up, Help opened from About is the active one, and after its OK the main window
    # is, not the Prize window.
    "click Form1 Command6; click Form4 Check1; click Form4 Command2; click Form1 Command3; double-click Form3 Picture1; click Form3 Command1; click Form1 Command4; click Form2 Command2; key Form3 Tab; click Form3 Command1; click Form1 Command4; click Form2 Command2; click Form3 Command1; key Form1 Space"
    # A window opened with the mouse is the active one at once: Alt+F4 closes it, not the window below.
    "click Form1 Command4; alt-f4 Form2; click Form1 Command3; alt-f4 Form3; click Form1 Command6; alt-f4 Form4; key Form1 Space"
    # The Prize window up, About opened from Help and closed by the close request: the keyboard goes to the
    # window the window manager calls active (the Prize window), not to another one behind the user's back.
    "click Form1 Command6; click Form4 Check1; click Form4 Command2; click Form1 Command3; double-click Form3 Picture1; click Form3 Command2; close Form2; key Form6 Space"
    "click Form1 Command4; close Form2; key Form1 Space; alt-f4 Form2; key Form1 Enter; click Form2 Command1; key Form1 Space"
    "click Form1 Command3; close Form3; key Form1 Space; alt-f4 Form3; key Form1 Enter; click Form3 Command1; key Form1 Enter"
    "click Form1 Command6; close Form4; key Form1 Enter; alt-f4 Form4; key Form1 Space; click Form4 Command2; key Form1 Space"
    "click Form1 Command4; click Form2 Command3; close Form5; key Form2 Space; alt-f4 Form5; key Form2 Enter; click Form5 Command1; key Form2 Space"
    "click Form1 Command6; click Form4 Check1; click Form4 Command2; click Form1 Command3; double-click Form3 Picture1; click Form3 Command2; close Form2; click Form1 Command4; close Form2; key Form1 Enter; alt-f4 Form2; key Form1 Space; click Form2 Command1; key Form1 Enter"
    "click Form1 Command3; click Form3 Text1; key Form3 Ctrl+A; key Form3 Backspace; copy-all Form3; click Form3 Command1; key Form1 Space"
    "click Form1 Command3; drag Form3 from 196,108 to 174,76; drag Form3 from 82,105 to 47,23; copy-all Form3"
    # Copies from the Readme text while another client takes the clipboard, empties it, or takes it and goes.
    "click Form1 Command4; click Form2 Command3; hold-clipboard nuts; key Form5 Ctrl+Insert; empty-clipboard; copy-all Form5; holder-goes; copy-all Form5; empty-clipboard; key Form5 Up; copy-all Form5; hold-clipboard nuts; key Form5 Ctrl+Insert; empty-clipboard; copy-all Form5; holder-goes; copy-all Form5; empty-clipboard; key Form5 Up; copy-all Form5; hold-clipboard nuts; key Form5 Ctrl+Insert; empty-clipboard; copy-all Form5; holder-goes; copy-all Form5; empty-clipboard; key Form5 Up; copy-all Form5; hold-clipboard nuts; key Form5 Ctrl+Insert; empty-clipboard; copy-all Form5; holder-goes; copy-all Form5; empty-clipboard; key Form5 Up; copy-all Form5; hold-clipboard nuts; key Form5 Ctrl+Insert; empty-clipboard; copy-all Form5; holder-goes; copy-all Form5; empty-clipboard; key Form5 Up; copy-all Form5; hold-clipboard nuts; key Form5 Ctrl+Insert; empty-clipboard; copy-all Form5; holder-goes; copy-all Form5; empty-clipboard; key Form5 Up; copy-all Form5"
    # Two slow clicks on the About corner picture swap nothing, and neither does a click after them.
    "click Form1 Command4; two-slow-clicks Form2 Picture2; click Form2 Picture2; click Form2 Command1"
    # Another client takes the clipboard, the program copies, and that client goes: the program's copy
    # stays, and pastes.
    "click Form1 Command3; click Form3 Text1; hold-clipboard nuts; copy-all Form3; holder-goes; key Form3 End; key Form3 Ctrl+V; copy-all Form3"
    # Minimized with its own button and given back from the taskbar while the program is kept from running
    # (a busy machine): the program must see it on the screen again, and read from outside the window
    # still has its title; it minimizes again.
    "busy-minimize Form1 Command5; click Form1 Command4; click Form2 Command1; click Form1 Command5"
    # The clipboard outlives a run of the program, and what the program copied outlives it as the desktop
    # keeps it: under Wine the session keeps the copy, so the next run pastes it; on X11 with no clipboard
    # manager it goes with the program, and the next run pastes nothing. (Two roads, one after the other.)
    "click Form1 Command3; click Form3 Text1; copy-all Form3; click Form3 Command1; click Form1 Command2"
    "click Form1 Command3; click Form3 Text1; key Form3 End; key Form3 Ctrl+V; copy-all Form3"
)
# Captions and check states are read from outside after every step (OUTSIDE_READ_EVERY= turns it off).
export OUTSIDE_READ_EVERY=${OUTSIDE_READ_EVERY-1}
args=()
# Every step of a road must be one a user can take at that moment: a key goes to a window only when the
# window manager calls it active, as a user sees it by its title.
args+=(--every-step)
for road in "${roads[@]}"; do args+=(--road "$road"); done
exec "$here/run.sh" "$@" "${args[@]}"
