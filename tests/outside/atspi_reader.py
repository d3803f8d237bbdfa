#!/usr/bin/python3
"""Reads a program's windows as a screen reader gets them, over AT-SPI, for the random user from the outside.

It stays up and answers each line "read PID" on its standard input with the windows of the program with
that process id as they are now, in the same lines as tests/outside/window_reader.cpp gives for the Win32
build:

  window TAB title TAB enabled TAB minimized
  control TAB role TAB left TAB top TAB width TAB height TAB visible TAB enabled TAB check TAB text
  ...
  end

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


def describe(acc, out):
    for child in children(acc):
        role = child.getRoleName()
        have = states(child)
        e = child.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        check = flag("checked" in have) if role in CHECKABLE else "-1"
        out.append("\t".join(["control", role, str(e.x), str(e.y), str(e.width), str(e.height),
                              flag("showing" in have), flag("enabled" in have), check, escaped(child.name or "")]))
        if role in CONTAINERS:
            describe(child, out)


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

    def read(self, pid):
        out = []
        app = self.find(pid)
        if app is None:
            return ["error\tthe program is not on the accessibility bus"]
        for window in children(app):
            have = states(window)
            if "visible" not in have and "iconified" not in have:
                continue
            out.append("\t".join(["window", escaped(window.name or ""), flag("enabled" in have),
                                  flag("iconified" in have)]))
            describe(window, out)
        return out


def main():
    reader = Reader()
    for line in sys.stdin:
        words = line.split()
        try:
            out = reader.read(int(words[1]) if len(words) > 1 else 0)
        except Exception as error:  # an object that went away while it was read, a bus that did not answer
            reader.app = None
            out = ["error\t" + escaped(f"{type(error).__name__}: {error}")]
        sys.stdout.write("\n".join(out + ["end"]) + "\n")
        sys.stdout.flush()


if __name__ == "__main__":
    main()
