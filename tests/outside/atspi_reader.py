#!/usr/bin/python3
"""Reads a program's windows as a screen reader gets them, over AT-SPI, for the random user from the outside.

It stays up and answers each line "read PID" on its standard input with the windows of the program with
that process id as they are now, in the same lines as tests/outside/window_reader.cpp gives for the Win32
build:

  window TAB title TAB enabled TAB minimized TAB active TAB role TAB shown
  control TAB role TAB left TAB top TAB width TAB height TAB visible TAB enabled TAB check TAB text TAB states TAB content
  ...
  end

(the Win32 reader gives the first four fields of a window and the first ten of a control; states: the
control's "focused", "default", "mixed" and "visible" (shown, if perhaps covered) among its states, joined by commas; content: a text box's
text). A line "rows PID W C" is answered with "rows N" and "end": how many lines the text of control C
(counted over the whole answer, from 0) of window W (from 0, as "read-all" gives them) takes as the box lays
it out. "read-all PID" gives the hidden windows too, each with a last field: shown (1) or hidden (0).

(rectangles on the screen; check is 0 or 1 for check boxes and option buttons, -1 for anything else;
tabs, returns, line feeds and backslashes in a text as \\t \\r \\n \\\\). A line "error TAB what" stands for
what could not be read. Runs where the program does: on the session bus that has the accessibility bus.
"""
import os
import sys
import warnings

warnings.filterwarnings("ignore", category=DeprecationWarning)  # pyatspi's own calls into libatspi
import pyatspi  # noqa: E402

CONTAINERS = {"panel", "filler", "grouping"}
CHECKABLE = {"check box", "radio button"}


def escaped(text):
    return text.replace("\\", "\\\\").replace("\t", "\\t").replace("\r", "\\r").replace("\n", "\\n")


def states(acc):
    return {pyatspi.stateToString(s) for s in acc.getState().getStates()}


def children(acc):
    return [child for child in (acc[i] for i in range(acc.childCount)) if child is not None]


def flag(value):
    return "1" if value else "0"


STATE_WORDS = {"focused": "focused", "is default": "default", "indeterminate": "mixed", "visible": "visible"}


def content(acc, role):
    if role != "text":
        return ""
    text = acc.queryText()
    return text.getText(0, text.characterCount)


def describe(acc, out, found=None):
    for child in children(acc):
        role = child.getRoleName()
        have = states(child)
        e = child.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        check = flag("checked" in have) if role in CHECKABLE else "-1"
        words = ",".join(word for state, word in STATE_WORDS.items() if state in have)
        out.append("\t".join(["control", role, str(e.x), str(e.y), str(e.width), str(e.height),
                              flag("showing" in have), flag("enabled" in have), check, escaped(child.name or ""),
                              words, escaped(content(child, role))]))
        if found is not None:
            found.append(child)
        if role in CONTAINERS:
            describe(child, out, found)


def rows(acc):
    """The lines of a text box as it lays its text out: the starts of its lines, walked one by one."""
    text = acc.queryText()
    count, at, starts = text.characterCount, 0, set()
    while at < count:
        _, start, end = text.getTextAtOffset(at, pyatspi.TEXT_BOUNDARY_LINE_START)
        starts.add(start)
        at = max(end, at + 1)
    # A text that ends with a line break has an empty last line, where the caret can go.
    ends_broken = count > 0 and text.getText(count - 1, count) in ("\n", "\u2029")
    return max(1, len(starts) + (1 if ends_broken else 0))


class Reader:
    def __init__(self):
        self.pid = None
        self.app = None
        # A busy program answers late, not never: each call waits up to 30 s for its answer (a program's
        # first ones, while it starts, as long as a start may take), where the library would otherwise give
        # up after a moment and read an object as having nothing in it.
        start_limit = float(os.environ.get("ZODDLE_START_LIMIT") or 120)
        pyatspi.setTimeout(30000, int(start_limit * 1000))
        # Everything fresh from the program: what it says now, not what it said when the reader first met
        # it or what an event said since (for every application, the desktop's setting is theirs).
        pyatspi.Registry.getDesktop(0).set_cache_mask(pyatspi.Atspi.Cache.NONE)

    def find(self, pid):
        if self.app is not None and self.pid == pid:
            return self.app
        self.app = None
        for app in children(pyatspi.Registry.getDesktop(0)):
            if app.get_process_id() == pid:
                app.set_cache_mask(pyatspi.Atspi.Cache.NONE)
                app.clear_cache()
                self.app, self.pid = app, pid
        return self.app

    def windows(self, pid, hidden=False):
        app = self.find(pid)
        if app is None:
            return None
        return [w for w in children(app) if hidden or {"visible", "iconified"} & states(w)]

    def read(self, pid, hidden=False):
        out = []
        windows = self.windows(pid, hidden)
        if windows is None:
            return ["error\tthe program is not on the accessibility bus"]
        for window in windows:
            have = states(window)
            out.append("\t".join(["window", escaped(window.name or ""), flag("enabled" in have),
                                  flag("iconified" in have), flag("active" in have), window.getRoleName(),
                                  flag({"visible", "iconified"} & have)]))
            describe(window, out)
        return out

    def rows(self, pid, w, c):
        windows = self.windows(pid, True)
        if windows is None or w >= len(windows):
            return ["error\tno such window"]
        found = []
        describe(windows[w], [], found)
        if c >= len(found):
            return ["error\tno such control"]
        return ["rows\t%d" % rows(found[c])]


def main():
    reader = Reader()
    for line in sys.stdin:
        words = line.split()
        try:
            if words and words[0] == "read-all":
                out = reader.read(int(words[1]), True)
            elif words and words[0] == "rows":
                out = reader.rows(int(words[1]), int(words[2]), int(words[3]))
            else:
                out = reader.read(int(words[1]) if len(words) > 1 else 0)
        except Exception as error:  # an object that went away while it was read, a bus that did not answer
            reader.app = None
            out = ["error\t" + escaped(f"{type(error).__name__}: {error}")]
        sys.stdout.write("\n".join(out + ["end"]) + "\n")
        sys.stdout.flush()


if __name__ == "__main__":
    main()
