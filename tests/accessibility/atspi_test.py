#!/usr/bin/python3
"""The program as a screen reader gets it: the real program, its tree read over AT-SPI by pyatspi.

Run inside tests/accessibility/session.sh (a display server, a private session bus and the accessibility
registry). Every window is opened through the Action interface only, as a user without a mouse does,
and each window's role, name, states and actions are checked against what the user is meant to meet.

Usage: atspi_test.py PROGRAM OUTDIR MODEL_JSON
  (OUTDIR receives the About window's tree before and after the swap; MODEL_JSON is the program that
  writes the model out, tests/model/model_json.cpp)
"""
import json
import os
import subprocess
import sys
import time
import unittest
import warnings

warnings.filterwarnings("ignore", category=DeprecationWarning)  # pyatspi's own calls into libatspi
import pyatspi  # noqa: E402

PROGRAM = OUTDIR = None
# Seconds anything the program, the buses or the compositor do in answer may take before it counts as not
# done: ZODDLE_START_LIMIT (120), as for the other checks. A loaded machine answers late, not never; the
# limit is the failure's only, and costs nothing when the answer comes at once.
TIMEOUT = float(os.environ.get("ZODDLE_START_LIMIT") or 120)

# What the user is meant to meet, from the model (tests/model, written out by model_json): each window's
# title and its controls' captions (None where the words are the authors' own or there are none), the
# main window after OK, and the message boxes.
MODEL = None


def title(window):
    return MODEL["windows"][window]["title"]


def caption(window, control):
    return MODEL["windows"][window]["captions"][control]


# The disclaimer's words are the authors' own; how it opens is promised.
DISCLAIMER_START = "You are using the most stupid, idiotic, most pointless piece of software ever written."
OPTIONS_FRAMES = WINDOWS = READING_ORDER = None


def expect_windows():
    """The windows as a user meets them, keyed by title. A window with its own taskbar button is a frame,
    the others are dialogs. Controls are (role, name) with None for "any name, but not an empty one"; a
    frame lists its own controls under it. Then the order a reader reads a window in: its tab order, a
    frame where Tab first enters it (where it holds nothing that takes the focus, at its own place), the
    frame's controls under it in their tab order."""
    global OPTIONS_FRAMES, WINDOWS, READING_ORDER

    def controls(window, role, *names):
        return [(role, caption(window, name)) for name in names]

    def panel(window, frame, *inside):
        return ("panel", caption(window, frame), [c for group in inside for c in group]) if inside else \
            ("panel", caption(window, frame))

    def labels(*names):
        return controls("Form2", "label", *names)

    images = lambda n: [("image", None)] * n  # noqa: E731
    # The Options window's three frames, each with what lies on it, in their tab order.
    OPTIONS_FRAMES = (
        panel("Form4", "Frame1", controls("Form4", "radio button", *("Option%d" % i for i in range(1, 7)))),
        panel("Form4", "Frame2", controls("Form4", "check box", "Check1", "Check2", "Check3")),
        panel("Form4", "Frame3", controls("Form4", "push button", "Command3", "Command4")),
    )
    main_buttons = controls("Form1", "push button", *("Command%d" % i for i in range(1, 7)))
    disclaimer = ("label", DISCLAIMER_START)
    WINDOWS = {
        title("Form1"): ("frame", main_buttons + images(1)),
        # The option buttons lie on their frame (inside its area, above it): it is their group.
        title("Form4"): ("dialog", [*OPTIONS_FRAMES, *controls("Form4", "push button", "Command1", "Command2"),
                                    *images(1)]),
        title("Form3"): ("dialog", [("text", None), *images(1), *controls("Form3", "push button", "Command2", "Command1")]),
        title("Form2"): ("dialog", [
            *images(3),
            panel("Form2", "Frame4"),
            panel("Form2", "Frame3", labels("Label16", "Label15", "Label14", "Label13", "Label12")),
            *controls("Form2", "push button", "Command3", "Command2", "Command1"),
            panel("Form2", "Frame2", labels("Label10", "Label11", "Label9", "Label8")),
            panel("Form2", "Frame1", labels("Label7", "Label6", "Label5", "Label4", "Label3", "Label2")),
            disclaimer,
        ]),
        title("Form5"): ("frame", [*images(1), *controls("Form5", "push button", "Command1"), ("text", None)]),
        title("Form6"): ("frame", [*images(8), *controls("Form6", "push button", "Command4", "Command3", "Command2",
                                                         "Command1")]),
    }
    READING_ORDER = {
        title("Form4"): [*controls("Form4", "push button", "Command1", "Command2"), *images(1), *OPTIONS_FRAMES],
        title("Form1"): main_buttons + images(1),
        title("Form3"): [*controls("Form3", "push button", "Command1", "Command2"), *images(1), ("text", None)],
        title("Form2"): [
            disclaimer,
            panel("Form2", "Frame1", labels("Label2", "Label3", "Label4", "Label5", "Label6", "Label7")),
            panel("Form2", "Frame2", labels("Label8", "Label9", "Label11", "Label10")),
            *controls("Form2", "push button", "Command1", "Command2"), *images(2),
            *controls("Form2", "push button", "Command3"),
            panel("Form2", "Frame3", labels("Label12", "Label13", "Label14", "Label15", "Label16")),
            panel("Form2", "Frame4"),
            *images(1),
        ],
        title("Form5"): [("text", None), *controls("Form5", "push button", "Command1"), *images(1)],
    }


def reading(acc):
    """(role, name, [children]) of every control under acc in the order a reader gets them; a frame's
    children follow it."""
    result = []
    for child in children(acc):
        if child.getRoleName() == "panel":
            result.append((child.getRoleName(), child.name, reading(child)))
        else:
            result.append((child.getRoleName(), child.name))
    return result


def read_as(expected, actual):
    """Whether the controls are read in the expected order; None stands for any name that is not empty."""
    if len(expected) != len(actual):
        return False
    for want, got in zip(expected, actual):
        name_ok = (got[1] != "") if want[1] is None else (
            got[1] == want[1] or (want[1] == DISCLAIMER_START and got[1].startswith(want[1])))
        if got[0] != want[0] or not name_ok:
            return False
        if not read_as(want[2] if len(want) > 2 else [], got[2] if len(got) > 2 else []):
            return False
    return True


# Actions every focusable control has besides what it does; not what a user asks a control to do.
FOCUS_ACTIONS = {"SetFocus"}
SWAP = "Swap picture"
# Named for what the mouse does on the Help window's corner picture, not for the prize it may lead to.
PRIZE_ROAD = "Double-click"


def states(acc):
    return {pyatspi.stateToString(s) for s in acc.getState().getStates()}


def showing(acc):
    return "showing" in states(acc)


def actions(acc):
    try:
        action = acc.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def own_actions(acc):
    return [name for name in actions(acc) if name not in FOCUS_ACTIONS]


def act(acc, name):
    names = actions(acc)
    if name not in names:
        raise AssertionError(f"{acc.getRoleName()} {acc.name!r} offers no {name!r}, only {names}")
    acc.queryAction().doAction(names.index(name))


def children(acc):
    """The children of acc that are still there (a message box can go while the list is read)."""
    return [child for child in (acc[i] for i in range(acc.childCount)) if child is not None]


def extents(acc):
    e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (e.x, e.y, e.width, e.height)


def dump(acc, indent=0):
    """The tree under acc as a screen reader gets it, one line per object."""
    line = "  " * indent + f"{acc.getRoleName()} {acc.name!r} [{', '.join(sorted(states(acc)))}]"
    if own_actions(acc):
        line += f" actions: {', '.join(own_actions(acc))}"
    if acc.getRoleName() == "image":
        line += " at %d,%d %dx%d" % extents(acc)
    return "\n".join([line] + [dump(child, indent + 1) for child in children(acc)])


def shape(acc):
    """(role, name, [children]) of every control under acc, in a stable order for comparing; the parts a
    control is made of (a text box's scroll bars) are not controls of the window."""
    result = []
    for child in children(acc):
        kids = shape(child) if child.getRoleName() == "panel" else []
        result.append((child.getRoleName(), child.name, kids) if kids else (child.getRoleName(), child.name))
    return sorted(result, key=repr)


def matches(expected, actual):
    """Compares an expected control list with shape(): None stands for any name that is not empty."""
    if len(expected) != len(actual):
        return False
    remaining = list(actual)
    for want in sorted(expected, key=lambda w: (w[1] is None, repr(w))):
        for i, got in enumerate(remaining):
            name_ok = (got[1] != "") if want[1] is None else (
                got[1] == want[1] or (want[1] == DISCLAIMER_START and got[1].startswith(want[1])))
            kids_ok = matches(want[2] if len(want) > 2 else [], got[2] if len(got) > 2 else [])
            if got[0] == want[0] and name_ok and kids_ok:
                del remaining[i]
                break
        else:
            return False
    return True


def wait_for(condition, what, timeout=TIMEOUT):
    deadline = time.monotonic() + timeout
    while True:
        try:
            value = condition()
        except (RuntimeError, LookupError):  # an object that went away while being read
            value = None
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out waiting for {what}")
        time.sleep(0.02)


def on_the_output(title):
    """Whether weston shows the program's window of that title: its scene graph lists a window's view only
    once the window's first frame has come, and a picture taken after that has the frame in it."""
    graph = subprocess.run(["weston-debug", "scene-graph"], capture_output=True, text=True, check=True,
                           timeout=TIMEOUT).stdout
    return f"top-level window '{title}'" in graph


def screenshot(name, title):
    """A picture of the whole Wayland output into OUTDIR, once the window of that title is drawn on it
    (weston runs with --debug for both); nothing on X."""
    if not os.environ.get("WAYLAND_DISPLAY"):
        return
    wait_for(lambda: on_the_output(title), f"window {title!r} drawn on the output")
    folder = os.path.join(OUTDIR, "screenshots")
    os.makedirs(folder, exist_ok=True)
    before = set(os.listdir(folder))
    subprocess.run(["weston-screenshooter"], cwd=folder, check=True, timeout=TIMEOUT)
    for taken in set(os.listdir(folder)) - before:
        os.replace(os.path.join(folder, taken), os.path.join(folder, name + ".png"))


class Program:
    """One run of the real program, found on the accessibility bus by its process id."""

    def __init__(self):
        self.process = subprocess.Popen([PROGRAM])
        self.app = wait_for(self._find, "the program on the accessibility bus")
        # Read everything fresh from the program: what it says now, not what an event said earlier.
        self.app.set_cache_mask(pyatspi.Atspi.Cache.NONE)

    def _find(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for app in children(desktop):
            if app is not None and app.get_process_id() == self.process.pid:
                return app
        return None

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()

    def ended(self):
        """Whether the program ends by itself (in time), and with success."""
        try:
            return self.process.wait(timeout=TIMEOUT) == 0
        except subprocess.TimeoutExpired:
            return False

    def windows(self):
        return children(self.app)

    def window(self, title, shown=True):
        """The window with that title, once it is showing (or, shown=False, once it is not)."""
        def find():
            for window in self.windows():
                if window.name == title and showing(window) == shown:
                    return window
            return None
        return wait_for(find, f"window {title!r} {'showing' if shown else 'hidden'}")

    def shown_titles(self):
        return sorted(w.name for w in self.windows() if showing(w))

    def control(self, window, role, name=None, index=0):
        found = [acc for acc in pyatspi.findAllDescendants(window, lambda a: a.getRoleName() == role)
                 if name is None or acc.name == name]
        if len(found) <= index:
            raise AssertionError(f"no {role} {name!r} (#{index}) in {window.name!r}: {shape(window)}")
        return found[index]

    def caught_up(self):
        """Returns once the program has handled what it was asked before, and what that left for later in
        its queue (a double-click an action asked for): it reads the accessibility bus in turn, behind what
        it queued while answering, so the second of two questions is answered after all of that."""
        for _ in range(2):
            self.app.get_child_count()

    def press(self, title, caption):
        """Presses the button once it takes input (a button press takes effect a moment later)."""
        button = self.control(self.window(title), "push button", caption)
        wait_for(lambda: "Press" in actions(button), f"{caption!r} of {title!r} to take input")
        act(button, "Press")

    def alert(self, title):
        """The message box of that title, once it shows: (its prompt, the box)."""
        box = self.window(title)
        labels = [acc.name for acc in pyatspi.findAllDescendants(box, lambda a: a.getRoleName() == "label")]
        return labels, box


class AccessibilityTest(unittest.TestCase):
    def setUp(self):
        self.program = Program()
        self.addCleanup(self.program.close)

    def assert_window(self, title):
        window = self.program.window(title)
        role, controls = WINDOWS[title]
        self.assertEqual(window.getRoleName(), role, f"role of {title!r}")
        self.assertTrue(matches(controls, shape(window)), f"controls of {title!r}:\n{dump(window)}")
        return window

    def images(self, window):
        return pyatspi.findAllDescendants(window, lambda a: a.getRoleName() == "image")

    def test_every_window_opened_through_actions_has_its_role_name_and_controls(self):
        p = self.program
        self.assert_window(title("Form1"))
        self.assertEqual(p.shown_titles(), [title("Form1")])
        # Each road: the window and button pressed, the window it opens, the button that leaves it.
        roads = [
            ("Form1", "Command6", "Form4", "Command2"),
            ("Form1", "Command3", "Form3", "Command1"),
            ("Form1", "Command4", "Form2", None),
            ("Form2", "Command3", "Form5", "Command1"),
        ]
        for from_window, button, window_opened, leave in roads:
            opener, name = title(from_window), title(window_opened)
            with self.subTest(window=name):
                p.press(opener, caption(from_window, button))
                window = self.assert_window(name)
                screenshot(name.strip(".!"), name)
                # The window it came from stays on screen and takes no input.
                self.assertNotIn("sensitive", states(p.window(opener)), f"{opener!r} behind {name!r}")
                self.assertNotIn("sensitive", states(p.control(p.window(opener), "push button")))
                self.assertIn("sensitive", states(window))
                # A window that opens is the active one, where the display server has a seat to give it
                # (a headless Wayland compositor has none and activates nothing).
                if not os.environ.get("WAYLAND_DISPLAY"):
                    wait_for(lambda: "active" in states(window), f"{name!r} active")
                if leave is not None:
                    p.press(name, caption(window_opened, leave))
                    p.window(name, shown=False)
                    wait_for(lambda: "sensitive" in states(p.window(opener)), f"{opener!r} enabled again")
        p.press(title("Form2"), caption("Form2", "Command1"))
        p.window(title("Form2"), shown=False)
        wait_for(lambda: "sensitive" in states(p.window(title("Form1"))), "the main window enabled again")

    def test_frames_hold_the_controls_on_them_and_each_window_reads_in_its_tab_order(self):
        p = self.program
        # Each road: the window and button pressed, the window it opens, the button that leaves it.
        roads = [("Form1", None, "Form1", None), ("Form1", "Command6", "Form4", "Command2"),
                 ("Form1", "Command3", "Form3", "Command1"), ("Form1", "Command4", "Form2", None),
                 ("Form2", "Command3", "Form5", "Command1")]
        for from_window, button, window_opened, leave in roads:
            name = title(window_opened)
            with self.subTest(window=name):
                if button:
                    p.press(title(from_window), caption(from_window, button))
                window = p.window(name)
                got, tree = reading(window), dump(window)
                # Each control knows its place in what holds it, as a reader asks it.
                places = [(child.name, frame.name, child.getIndexInParent(), i, child.parent.name)
                          for frame in [window] + pyatspi.findAllDescendants(window, lambda a: a.getRoleName() == "panel")
                          for i, child in enumerate(children(frame))]
                if leave:  # left before the checks, so that the next window opens whatever they find
                    p.press(name, caption(window_opened, leave))
                    p.window(name, shown=False)
                self.assertTrue(read_as(READING_ORDER[name], got), f"{name!r} read as:\n{tree}")
                for child, frame, index, place, parent in places:
                    self.assertEqual((index, parent), (place, frame), f"the place of {child!r} in {frame!r}")
        p.press(title("Form2"), caption("Form2", "Command1"))
        p.window(title("Form2"), shown=False)
        # A reader announces "Language Options, English, 1 of 6": the group's name, the button, its place
        # among the option buttons of the group.
        p.press(title("Form1"), caption("Form1", "Command6"))
        options = p.window(title("Form4"))
        group = [c for c in children(options) if c.getRoleName() == "panel" and c.name == caption("Form4", "Frame1")]
        self.assertEqual(len(group), 1, dump(options))
        english = p.control(options, "radio button", caption("Form4", "Option1"))
        self.assertEqual(english.parent.name, caption("Form4", "Frame1"))
        buttons = [c for c in children(english.parent) if c.getRoleName() == "radio button"]
        self.assertEqual((buttons.index(english) + 1, len(buttons)), (1, 6))
        self.assertIn("checked", states(english))

    def test_about_pictures_swap_through_their_action_and_only_the_one_on_top_shows(self):
        p = self.program
        p.press(title("Form1"), caption("Form1", "Command4"))
        about = self.assert_window(title("Form2"))
        corner = [img for img in self.images(about) if extents(img)[2] == extents(img)[3]]
        self.assertEqual(len(corner), 2, dump(about))
        self.assertEqual(extents(corner[0]), extents(corner[1]), "the two corner pictures share one place")

        def top():
            shown = [i for i in (0, 1) if showing(corner[i])]
            self.assertEqual(len(shown), 1, f"exactly one corner picture shows:\n{dump(about)}")
            return shown[0]

        def on_top():
            i = top()
            # What cannot be seen cannot be double-clicked: only the one on top offers the swap.
            self.assertEqual(own_actions(corner[i]), [SWAP])
            self.assertEqual(own_actions(corner[1 - i]), [])
            return corner[i].name

        first = on_top()
        with open(os.path.join(OUTDIR, "about_before_swap.txt"), "w") as f:
            f.write(dump(about) + "\n")
        act(corner[top()], SWAP)
        wait_for(lambda: corner[0 if showing(corner[0]) else 1].name != first, "the other corner picture")
        second = on_top()
        with open(os.path.join(OUTDIR, "about_after_swap.txt"), "w") as f:
            f.write(dump(about) + "\n")
        self.assertNotEqual(second, first)
        # The swap lasts while the window is away.
        p.press(title("Form2"), caption("Form2", "Command1"))
        p.press(title("Form1"), caption("Form1", "Command4"))
        about = p.window(title("Form2"))
        self.assertEqual(on_top(), second)
        act(corner[top()], SWAP)
        wait_for(lambda: corner[0 if showing(corner[0]) else 1].name == first, "the first corner picture back")
        self.assertEqual(on_top(), first)
        # While the Readme window is open the About window takes no input: no swap is offered.
        p.press(title("Form2"), caption("Form2", "Command3"))
        p.window(title("Form5"))
        wait_for(lambda: all(own_actions(img) == [] for img in corner), "no swap while About is disabled")
        # No other picture of any window answers a double-click.
        for name in (title("Form1"), title("Form5")):
            for img in self.images(p.window(name)):
                self.assertEqual(own_actions(img), [], f"{name!r} {img.name!r}")

    def test_the_prize_road_opens_the_prize_only_with_extended_dorl_checked(self):
        p = self.program
        help_title, prize_title = title("Form3"), title("Form6")
        p.press(title("Form1"), caption("Form1", "Command3"))
        help_window = self.assert_window(help_title)
        picture = p.control(help_window, "image")
        self.assertEqual(own_actions(picture), [PRIZE_ROAD])
        act(picture, PRIZE_ROAD)
        p.caught_up()  # the road taken: no window may have come of it
        self.assertNotIn(prize_title, p.shown_titles())
        self.assertIn("sensitive", states(help_window))
        # Checking the box and leaving Options with Cancel is enough.
        p.press(help_title, caption("Form3", "Command1"))
        p.press(title("Form1"), caption("Form1", "Command6"))
        options = p.window(title("Form4"))
        check = p.control(options, "check box", caption("Form4", "Check1"))
        self.assertNotIn("checked", states(check))
        act(check, "Toggle")
        wait_for(lambda: "checked" in states(check), "Extended Dorl 2.0 checked")
        p.press(title("Form4"), caption("Form4", "Command2"))
        p.press(title("Form1"), caption("Form1", "Command3"))
        act(p.control(p.window(help_title), "image"), PRIZE_ROAD)
        prize = self.assert_window(prize_title)
        self.assertEqual(sorted(p.shown_titles()), sorted([title("Form1"), help_title, prize_title]))
        self.assertIn("sensitive", states(p.window(help_title)))
        for img in self.images(prize):
            self.assertEqual(own_actions(img), [], img.name)
        # Each button answers with its one-line message under its own title.
        for button in ("Command1", "Command2", "Command3", "Command4"):
            box_title, prompt = MODEL["boxes"]["Form6." + button]
            with self.subTest(button=button):
                p.press(prize_title, caption("Form6", button))
                labels, box = p.alert(box_title)
                self.assertIn(prompt, labels)
                self.assertEqual(box.getRoleName(), "alert", dump(box))
                act(p.control(box, "push button", "OK"), "Press")
                wait_for(lambda: box_title not in p.shown_titles(), f"the box {box_title!r} gone")
        self.assertEqual(sorted(p.shown_titles()), sorted([title("Form1"), help_title, prize_title]))

    def test_help_and_about_lead_to_each_other_and_ok_enables_the_main_window(self):
        p = self.program
        main, help_title, about = title("Form1"), title("Form3"), title("Form2")
        p.press(main, caption("Form1", "Command3"))
        p.press(help_title, caption("Form3", "Command2"))
        p.window(help_title, shown=False)
        p.window(about)
        self.assertNotIn("sensitive", states(p.window(main)))
        p.press(about, caption("Form2", "Command2"))
        p.window(about, shown=False)
        p.press(help_title, caption("Form3", "Command1"))
        wait_for(lambda: "sensitive" in states(p.window(main)), "the main window enabled")
        self.assertEqual(p.shown_titles(), [main])

    def test_register_and_unregister_answer_with_their_boxes(self):
        p = self.program
        p.press(title("Form1"), caption("Form1", "Command6"))
        for button in ("Command3", "Command4"):
            box_title, prompt = MODEL["boxes"]["Form4." + button]
            with self.subTest(button=button):
                p.press(title("Form4"), caption("Form4", button))
                labels, box = p.alert(box_title)
                self.assertEqual(box.getRoleName(), "alert")
                self.assertIn(prompt, labels)
                act(p.control(box, "push button", "OK"), "Press")
                wait_for(lambda: box_title not in p.shown_titles(), f"the box {box_title!r} gone")
                self.assertIn(title("Form4"), p.shown_titles())

    def test_quit_ends_the_program(self):
        self.program.press(title("Form1"), caption("Form1", "Command2"))
        self.assertTrue(self.program.ended())

    def test_names_follow_the_captions_the_program_writes(self):
        p = self.program
        german = caption("Form4", "Option3")
        after = MODEL["afterOk"]["Option3"]  # the title, then the buttons
        p.press(title("Form1"), caption("Form1", "Command6"))
        options = p.window(title("Form4"))
        act(p.control(options, "radio button", german), "Toggle")
        wait_for(lambda: "checked" in states(p.control(options, "radio button", german)), "German chosen")
        p.press(title("Form4"), caption("Form4", "Command1"))
        main = p.window(after[0])
        self.assertEqual(main.getRoleName(), "frame")
        captions = sorted(b.name for b in pyatspi.findAllDescendants(main, lambda a: a.getRoleName() == "push button"))
        self.assertEqual(captions, sorted(after[1:]))


class ProgramWorkOffTest(unittest.TestCase):
    """With Program Work unchecked and OK, every main-window button reads "Quit" and ends the program."""

    def test_every_button_ends_the_program(self):
        # The buttons by the captions they had before: all read "Quit" now, so they are told apart by place.
        after = MODEL["programWorkOff"]  # the title, then the buttons
        for index in range(6):
            role = caption("Form1", "Command%d" % (index + 1))
            with self.subTest(button=role):
                p = Program()
                try:
                    p.press(title("Form1"), caption("Form1", "Command6"))
                    check = p.control(p.window(title("Form4")), "check box", caption("Form4", "Check2"))
                    act(check, "Toggle")
                    wait_for(lambda: "checked" not in states(check), "Program Work unchecked")
                    p.press(title("Form4"), caption("Form4", "Command1"))
                    main = p.window(after[0])
                    buttons = pyatspi.findAllDescendants(main, lambda a: a.getRoleName() == "push button")
                    wait_for(lambda: [b.name for b in buttons] == after[1:], "six Quit buttons")
                    # The stored order of the main window's buttons: the large one, then Quit to Options.
                    by_place = sorted(buttons, key=lambda b: (extents(b)[2] < 200, extents(b)[0]))
                    wait_for(lambda: "Press" in actions(by_place[index]), "the button to take input")
                    act(by_place[index], "Press")
                    self.assertTrue(p.ended(), f"the button that was {role!r} did not end the program")
                finally:
                    p.close()


if __name__ == "__main__":
    PROGRAM, OUTDIR = sys.argv[1], sys.argv[2]
    MODEL = json.loads(subprocess.run([sys.argv[3]], capture_output=True, text=True, check=True).stdout)
    expect_windows()
    os.makedirs(OUTDIR, exist_ok=True)
    unittest.main(argv=[sys.argv[0], "-v"])
