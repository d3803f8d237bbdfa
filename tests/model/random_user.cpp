/*
 * Drives the program with random actions and holds it against the UserModel, reporting where the
 * two part. choicesNow lists what a user could do now, each with a weight; runRandomUser draws
 * one, and Session::take performs it on driver and model and then compares everything visible.
 * When they differ, the recorded actions are replayed from a fresh start and cut down to a shorter
 * list that fails on the same field. Walk and replays use the same Driver, so after a report the
 * walk has to start the program anew before it goes on.
 */
#include "tests/model/random_user.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <sstream>

namespace zoddle::testing::model {
namespace {

// splitmix64: small, and the same sequence on every compiler and library.
std::uint64_t nextRandom(std::uint64_t& state) {
    // The state lives with the caller and is the whole memory of the generator, so equal seeds
    // give equal sequences. Unsigned arithmetic wraps by definition, which the mixing needs, and
    // the odd step takes the state through all 64-bit values before it repeats.
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Gives 0 to n - 1; n must not be 0. Each call moves the state on by one step, so adding, dropping
// or reordering a call anywhere changes everything a given seed does afterwards.
std::uint64_t below(std::uint64_t& state, std::uint64_t n) { return nextRandom(state) % n; }

const char* keyName(Key key) {
    switch (key) {
        case Key::Enter: return "Enter";
        case Key::Tab: return "Tab";
        case Key::ShiftTab: return "Shift+Tab";
        case Key::Escape: return "Escape";
        case Key::Left: return "Left";
        case Key::Right: return "Right";
        case Key::Up: return "Up";
        case Key::Down: return "Down";
        case Key::Space: return "Space";
    }
    return "?";
}

// choicesNow draws from this array by index and also offers its keys in turn, so order and length
// are part of what a seed leads to.
constexpr Key kKeys[] = {Key::Enter, Key::Tab, Key::ShiftTab, Key::Escape, Key::Left,
                         Key::Right, Key::Up,  Key::Down,     Key::Space};

// Shows control characters, so that a line break in a text reads as one.
std::string quoted(std::string_view text, std::size_t limit = 80) {
    // The limit counts bytes of the text given, before escaping, so the result can be longer than
    // that.
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size() && i < limit; ++i) {
        const char c = text[i];
        if (c == '\r') out += "\\r";
        else if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (c == '"') out += "\\\"";
        else out += c;
    }
    if (text.size() > limit) out += "...";
    return out + "\"";
}

// Two long texts, shown around the first place where they differ.
std::pair<std::string, std::string> aroundDifference(std::string_view a, std::string_view b) {
    // Stops at the end of the shorter text at the latest, so a text that merely goes on longer
    // counts as differing where the other ends. The start is moved back up to 20 bytes for
    // context: a difference at byte 50 is shown from byte 30, 60 bytes of each text.
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    const std::size_t from = at > 20 ? at - 20 : 0;
    auto show = [&](std::string_view s) {
        return "(" + std::to_string(s.size()) + " bytes) at byte " + std::to_string(from) + ": " +
               quoted(s.substr(std::min(from, s.size())), 60);
    };
    return {show(a), show(b)};
}

std::string yesNo(bool value) { return value ? "true" : "false"; }

// Texts a user types and pastes: letters, digits, punctuation, a few accented letters; pasted text may
// hold line breaks and tabs as well.
std::string randomText(std::uint64_t& random, bool pasted) {
    // The space stands twice and so comes up twice as often as any other piece. The pieces are
    // strings, not characters, because an accented letter can take more than one byte.
    static const std::vector<std::string> kPieces = {
        "a", "b", "e", "k", "o", "z", "Q", "Z", " ", " ", "1", "7", ".", ",", "!", "?", "'", "-",
        "\u00e9", "\u00fc", "\u00f1", "\u00df"};
    // At least one piece, at most 20 when pasted and 10 when typed, so the text is not empty.
    const std::size_t length = 1 + below(random, pasted ? 20 : 10);
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        // One piece in eight of a pasted text is a break or a tab, and a third of those are tabs,
        // so 1 in 12 is a line break. For typed text the test stops at pasted and draws no number
        // for it.
        if (pasted && below(random, 8) == 0) text += below(random, 3) == 0 ? "\t" : "\r\n";
        else text += kPieces[below(random, kPieces.size())];
    }
    return text;
}

}  // namespace

std::string describe(const Action& a) {
    switch (a.kind) {
        case Action::Kind::Click: return "click " + a.window + "." + a.control;
        case Action::Kind::DoubleClick: return "double-click " + a.window + "." + a.control;
        case Action::Kind::Press: return std::string("press ") + keyName(a.key) + " in " + a.window;
        case Action::Kind::Type: return "type " + quoted(a.text) + " in " + a.window;
        case Action::Kind::Paste: return "paste " + quoted(a.text) + " in " + a.window;
        case Action::Kind::Cut: return "cut (Ctrl+X) in " + a.window;
        case Action::Kind::CopyAll: return "select all and copy in " + a.window;
        case Action::Kind::CloseBox: return "close box of " + a.window;
        case Action::Kind::Restore: return "restore " + a.window + " from the taskbar";
    }
    return "?";
}

// Puts program, model and the count of boxes back to the beginning together, as compare relies on
// all three belonging to the same run. The first comparison is made at once, so a wrong start is
// found before any action.
std::optional<Mismatch> Session::start() {
    driver_.start();
    model_.start();
    boxesSeen_ = 0;
    return compare();
}

// Tells whether an action makes sense in the present state. Replays need this: once earlier
// actions are left out, a later one may aim at a window that is not open, and replayFrom then
// passes over it.
bool Session::canTake(const Action& a) {
    if (model_.ended()) return false;
    const WindowState& w = model_.window(a.window);
    // Asked first, because it is the one action that needs a minimized window; the next line turns
    // such windows away for all others.
    if (a.kind == Action::Kind::Restore) return w.shown && w.minimized;
    if (!w.shown || w.minimized) return false;
    // Clicks, keys and the close box do not ask for an enabled window, since choicesNow offers
    // them on disabled ones to see that nothing happens.
    switch (a.kind) {
        case Action::Kind::Click:
        case Action::Kind::DoubleClick:
            return model_.controlShown(a.window, a.control) && driver_.canPointAt(a.window, a.control);
        case Action::Kind::Type:
        case Action::Kind::Paste:
        case Action::Kind::Cut:
        case Action::Kind::CopyAll:
            // The focus comes from the driver, as in choicesNow, so a text action offered there
            // passes here too.
            return w.enabled && kindOf(a.window, driver_.focused(a.window)) == Kind::TextBox;
        default:
            return true;
    }
}

// Does the action on the program first and then tells the model the same. What compare can read
// later is left to it; the copied text is checked here, because it is returned by the action and
// is not part of the state compare looks at.
void Session::perform(const Action& a, std::optional<Mismatch>& clipboard) {
    UserModel& m = model_;
    switch (a.kind) {
        case Action::Kind::Click:
            driver_.click(a.window, a.control);
            m.click(a.window, a.control);
            break;
        case Action::Kind::DoubleClick:
            driver_.doubleClick(a.window, a.control);
            m.doubleClick(a.window, a.control);
            break;
        case Action::Kind::Press: {
            // Read before the key goes out, since the key may move the focus: after Tab the driver
            // would name the next control, while the model needs the one that received the key.
            // The text actions below keep the same order.
            const std::string focused = driver_.focused(a.window);
            driver_.press(a.window, a.key);
            m.press(a.window, a.key, focused);
            break;
        }
        case Action::Kind::Type: {
            const std::string focused = driver_.focused(a.window);
            driver_.type(a.window, a.text);
            m.type(a.window, focused, a.text);
            break;
        }
        case Action::Kind::Paste: {
            const std::string focused = driver_.focused(a.window);
            driver_.paste(a.window, a.text);
            m.paste(a.window, focused, a.text);
            break;
        }
        case Action::Kind::Cut: {
            const std::string focused = driver_.focused(a.window);
            driver_.cut(a.window);
            m.cut(a.window, focused);
            break;
        }
        case Action::Kind::CopyAll: {
            const std::string focused = driver_.focused(a.window);
            const std::string copied = driver_.copyAll(a.window);
            const std::optional<std::string> expected = m.copyAll(a.window, focused);
            // The model may give no expectation, and then the copied text is not checked.
            if (expected && copied != *expected) {
                auto [e, c] = aroundDifference(*expected, copied);
                clipboard = Mismatch{a.window + " clipboard after select all and copy", e, c};
            }
            break;
        }
        case Action::Kind::CloseBox:
            driver_.closeBox(a.window);
            m.closeBox(a.window);
            break;
        case Action::Kind::Restore:
            driver_.restore(a.window);
            m.restore(a.window);
            break;
    }
}

// Performs one action and gives the first difference, or nothing when program and model agree.
// After a mismatch the session has to be started again, as the comparison stopped partway and the
// model was not brought up to date.
std::optional<Mismatch> Session::take(const Action& a) {
    std::optional<Mismatch> clipboard;
    try {
        perform(a, clipboard);
        if (clipboard) return clipboard;
        return compare();
    } catch (const std::exception& e) {
        // An exception becomes a mismatch on a field of its own, so a program that stops answering
        // the driver is reported and its actions shortened like any other failure.
        return Mismatch{"the driver", "no error", e.what()};
    }
}

// Compares field by field and returns the first difference, so later fields are reached when all
// earlier ones agree. It also changes the model: boxes are used up, and the help text and focus
// are taken from the program where the model had left them open. It therefore has to run once
// after each action.
std::optional<Mismatch> Session::compare() {
    Driver& d = driver_;
    UserModel& m = model_;
    auto differs = [](std::string field, const std::string& expected, const std::string& actual) {
        return expected == actual ? std::nullopt : std::optional<Mismatch>(Mismatch{field, expected, actual});
    };

    // Message boxes come up and are read during the action that opened them.
    const std::vector<MessageBoxSeen> boxes = d.messageBoxes();
    // The driver's list is read as growing over the run, so the new boxes are those past the count
    // already seen: with 3 seen and 5 listed, the last two. The minimum keeps the iterator within
    // the list should it be shorter than the count.
    const std::vector<MessageBoxSeen> fresh(boxes.begin() + static_cast<std::ptrdiff_t>(std::min(boxesSeen_, boxes.size())),
                                            boxes.end());
    boxesSeen_ = boxes.size();
    std::string expectedBoxes, seenBoxes;
    for (const ExpectedBox& box : m.boxes())
        expectedBoxes += "[" + quoted(box.title) + ": " + quoted(box.text) + ", OK only, no icon, modal]";
    for (const MessageBoxSeen& box : fresh) {
        std::string buttons;
        for (const std::string& b : box.buttons) buttons += (buttons.empty() ? "" : " ") + b;
        // A box with just OK, no icon and modal is written with the very words used for the
        // expected boxes above, so the two strings are equal exactly when title, text and order
        // agree. Anything else is spelled out and shows in the report.
        const bool plain = box.buttons == std::vector<std::string>{"OK"} && !box.hasIcon && box.modal;
        seenBoxes += "[" + quoted(box.title) + ": " + quoted(box.text) +
                     (plain ? ", OK only, no icon, modal]"
                            : ", buttons " + buttons + (box.hasIcon ? ", an icon" : ", no icon") +
                                  (box.modal ? ", modal]" : ", not modal]"));
    }
    // Kept before the model's list is cleared, because runRandomUser asks for the count after take
    // has returned.
    boxesLastTaken_ = m.boxes().size();
    m.clearBoxes();
    if (auto mismatch = differs("message boxes", expectedBoxes.empty() ? "none" : expectedBoxes,
                                seenBoxes.empty() ? "none" : seenBoxes))
        return mismatch;

    if (auto mismatch = differs("program ended", yesNo(m.ended()), yesNo(d.ended()))) return mismatch;
    // Once the program has ended there are no captions, values or focus to compare; what remains
    // to check is that no window is still on the screen.
    if (m.ended()) {
        for (std::string_view window : kWindows)
            if (d.exists(window) && d.visible(window))
                return Mismatch{std::string(window) + ".visible after the end", "false", "true"};
        return std::nullopt;
    }

    for (std::string_view name : kWindows) {
        const std::string window(name);
        WindowState& w = m.window(name);
        // Existence comes first, and a window not made yet is asked nothing further.
        if (auto mismatch = differs(window + ".exists", yesNo(w.exists), yesNo(d.exists(name)))) return mismatch;
        if (!w.exists) continue;
        if (auto mismatch = differs(window + ".visible", yesNo(w.shown), yesNo(d.visible(name)))) return mismatch;
        if (auto mismatch = differs(window + ".enabled", yesNo(w.enabled), yesNo(d.enabled(name)))) return mismatch;
        if (name == "Form1")
            if (auto mismatch = differs(window + ".minimized", yesNo(w.minimized), yesNo(d.minimized(name))))
                return mismatch;
    }

    if (auto mismatch = differs("Form1.caption", m.title(), d.caption("Form1"))) return mismatch;
    for (int i = 0; i < 6; ++i) {
        const std::string button = "Command" + std::to_string(i + 1);
        if (auto mismatch = differs("Form1." + button + ".caption", m.mainCaptions()[static_cast<std::size_t>(i)],
                                    d.caption("Form1", button)))
            return mismatch;
    }

    // Compared from the moment the window exists, shown or hidden, so values it keeps while hidden
    // are checked as well.
    if (m.window("Form4").exists) {
        for (int i = 1; i <= 6; ++i) {
            const std::string option = "Option" + std::to_string(i);
            if (auto mismatch = differs("Form4." + option + ".value", std::to_string(m.optionValue(i)),
                                        std::to_string(d.value("Form4", option))))
                return mismatch;
        }
        for (int i = 1; i <= 3; ++i) {
            const std::string check = "Check" + std::to_string(i);
            if (auto mismatch = differs("Form4." + check + ".value", std::to_string(m.checkValue(i)),
                                        std::to_string(d.value("Form4", check))))
                return mismatch;
        }
    }

    if (m.window("Form3").exists) {
        TextBoxState& help = m.helpText();
        const std::string actual = d.text("Form3", "Text1");
        // After an edit the model knows what was put in but not where, so matchesEdit judges the
        // new text against the old one. The edit is copied and removed before the check, so it is
        // used for one comparison and no more.
        if (help.pending) {
            const PendingEdit edit = *help.pending;
            help.pending.reset();
            if (!matchesEdit(edit, actual)) {
                auto [before, after] = aroundDifference(edit.before, actual);
                return Mismatch{"Form3.Text1.text",
                                "the text before, " + before + ", with " + quoted(edit.inserted) + " put in at one place" +
                                    (edit.mayReplace ? " (over a selection, if any)" : ""),
                                after};
            }
            // From here on the program's text is the expected one, and until the next edit any
            // change to it is a mismatch.
            help.text = actual;
        } else if (actual != help.text) {
            auto [e, a] = aroundDifference(help.text, actual);
            return Mismatch{"Form3.Text1.text", e, a};
        }
    }
    if (m.window("Form5").exists) {
        const std::string actual = d.text("Form5", "Text1");
        if (actual != m.readmeText()) {
            auto [e, a] = aroundDifference(m.readmeText(), actual);
            return Mismatch{"Form5.Text1.text", e, a};
        }
    }

    if (m.window("Form2").shown) {
        for (int i = 1; i <= 2; ++i) {
            const std::string picture = "Picture" + std::to_string(i);
            if (auto mismatch = differs("Form2." + picture + ".visible", yesNo(m.aboutPictureVisible(i)),
                                        yesNo(d.visible("Form2", picture))))
                return mismatch;
        }
    }

    // The focus of every window a user can work in now.
    for (std::string_view name : kWindows) {
        WindowState& w = m.window(name);
        // Hidden, disabled and minimized windows are left out, as their focus is of no use to a
        // user now.
        if (!w.shown || !w.enabled || w.minimized) continue;
        const std::string actual = d.focused(name);
        const std::string field = std::string(name) + ".focus";
        if (w.focus) {
            if (auto mismatch = differs(field, *w.focus, actual)) return mismatch;
            continue;
        }
        // Where the model cannot tell the focus, any control of the window's focus chain will do.
        const std::vector<std::string_view> chain = m.focusChain(name);
        if (std::find(chain.begin(), chain.end(), actual) == chain.end()) {
            std::string reachable;
            for (std::string_view c : chain) reachable += (reachable.empty() ? "" : ", ") + std::string(c);
            return Mismatch{field, "one of " + reachable, actual.empty() ? "no control" : actual};
        }
        // The control found is remembered, so the next comparison demands exactly this one unless
        // an action lets the model change it.
        w.focus = actual;
    }
    return std::nullopt;
}

// Lists what a user could try at this moment; the chance of an entry is its weight over the sum of
// all. Random controls, keys and texts are drawn while the list is built, even for entries not
// chosen later, so its order and conditions belong to the sequence of a seed. The list is empty
// once the program has ended.
std::vector<Choice> choicesNow(Session& session, std::uint64_t& random) {
    std::vector<Choice> choices;
    const UserModel& m = session.model();
    if (m.ended()) return choices;
    auto add = [&](Action::Kind kind, std::string_view window, int weight, std::string control = {}, Key key = Key::Enter,
                   std::string text = {}) {
        choices.push_back({Action{kind, std::string(window), std::move(control), key, std::move(text)}, weight});
    };
    for (std::string_view window : kWindows) {
        const WindowState& w = m.window(window);
        if (!w.shown) continue;
        if (w.minimized) {
            // The one choice for a minimized window, which canTake would refuse for anything else.
            add(Action::Kind::Restore, window, 6);
            continue;
        }
        const std::vector<ControlInfo>& controls = controlsOf(window);
        if (!w.enabled) {
            // A user may still try a disabled window: nothing may happen.
            add(Action::Kind::Click, window, 1, std::string(controls[below(random, controls.size())].name));
            add(Action::Kind::Press, window, 1, {}, kKeys[below(random, std::size(kKeys))]);
            add(Action::Kind::CloseBox, window, 1);
            continue;
        }
        for (const ControlInfo& c : controls) {
            if (!m.controlShown(window, c.name)) continue;
            int weight = 1;
            switch (c.kind) {
                case Kind::PushButton: weight = 4; break;
                case Kind::CheckBox:
                case Kind::OptionButton: weight = 3; break;
                case Kind::TextBox: weight = 5; break;
                default: weight = 1; break;
            }
            // Quit and the large button end or do little; the rest of the program is where the roads are.
            if (window == "Form1" && (c.name == "Command2" || c.name == "Command1")) weight = 1;
            // The way to the prize: "Extended Dorl 2.0" checked, then the Help window's corner picture.
            if (window == "Form4" && c.name == "Check1") weight = 6;
            if (window == "Form4" && c.name == "Check2") weight = 2;  // Program Work off soon ends the run
            add(Action::Kind::Click, window, weight, std::string(c.name));
            if (c.kind == Kind::PictureBox) {
                // The weights come out as 8 in Form3, 4 in Form2 and 1 elsewhere, in addition to
                // the single click just added.
                const bool handled = window == "Form2" || (window == "Form3" && c.name == "Picture1");
                add(Action::Kind::DoubleClick, window, window == "Form3" ? 8 : handled ? 4 : 1, std::string(c.name));
            }
        }
        // Tab and Enter count 2 and the other seven keys 1, so the keys of an enabled window weigh
        // 11 together, against 4 for one push button.
        for (Key key : kKeys) add(Action::Kind::Press, window, key == Key::Tab || key == Key::Enter ? 2 : 1, {}, key);
        // Offered while a text box has the focus, the condition canTake sets for these four
        // actions.
        if (kindOf(window, session.driver().focused(window)) == Kind::TextBox) {
            add(Action::Kind::Type, window, 8, {}, Key::Enter, randomText(random, false));
            add(Action::Kind::Paste, window, 4, {}, Key::Enter, randomText(random, true));
            add(Action::Kind::Cut, window, 2);
            add(Action::Kind::CopyAll, window, 2);
        }
        add(Action::Kind::CloseBox, window, window == "Form1" ? 1 : 2);
    }
    return choices;
}

namespace {

struct ReplayResult {
    std::optional<Mismatch> mismatch;
    std::size_t failedAt = 0;  // index of the action after which it failed
};

// Runs the actions in a session of its own and starts the program again whenever it has ended, as
// the walk does. Actions that do not fit the state are passed over without counting as failures.
// An empty list still checks the start, which is how a failure at the start is repeated.
ReplayResult replayFrom(Driver& driver, const std::vector<Action>& actions) {
    Session session(driver);
    if (auto mismatch = session.start()) return {mismatch, 0};
    for (std::size_t i = 0; i < actions.size(); ++i) {
        if (session.ended())
            if (auto mismatch = session.start()) return {mismatch, i};
        if (!session.canTake(actions[i])) continue;
        if (auto mismatch = session.take(actions[i])) return {mismatch, i};
    }
    return {};
}

// Leaves out stretches of actions, then single ones, for as long as a replay still fails on the same field.
std::vector<Action> shorten(Driver& driver, std::vector<Action> failing, const std::string& field, Mismatch& last) {
    using Clock = std::chrono::steady_clock;
    // Whichever comes first, 60 seconds or 500 replays, ends the search. Both are looked at
    // between rounds, so a round once begun is finished. The list held at any time is one that
    // failed, so stopping early gives a longer list but still a useful one.
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    int replays = 0;
    auto stillFails = [&](std::vector<Action>& candidate) {
        ++replays;
        ReplayResult result = replayFrom(driver, candidate);
        // Another field means another failure, and following it would shorten the actions towards
        // something not being reported.
        if (!result.mismatch || result.mismatch->field != field) return false;
        // Whatever came after the failing action is dropped as well. The candidate is changed in
        // place, and last is set with it, so the list and the mismatch shown beside it belong
        // together.
        candidate.resize(std::min(candidate.size(), result.failedAt + 1));
        last = *result.mismatch;
        return true;
    };
    std::size_t parts = 2;
    while (failing.size() >= 2 && replays < 500 && Clock::now() < deadline) {
        // Rounded up, so the parts cover the whole list: 10 actions in 4 parts give stretches of
        // 3, 3, 3 and 1.
        const std::size_t chunk = (failing.size() + parts - 1) / parts;
        bool shortened = false;
        for (std::size_t from = 0; from < failing.size(); from += chunk) {
            std::vector<Action> candidate(failing.begin(), failing.begin() + static_cast<std::ptrdiff_t>(from));
            candidate.insert(candidate.end(),
                             failing.begin() + static_cast<std::ptrdiff_t>(std::min(failing.size(), from + chunk)),
                             failing.end());
            if (stillFails(candidate)) {
                failing = std::move(candidate);
                // After a success the stretches stay about as long as before, since the list has
                // become shorter too; the search then begins again from its front.
                parts = std::max<std::size_t>(parts - 1, 2);
                shortened = true;
                break;
            }
        }
        if (!shortened) {
            // With as many parts as actions each stretch was a single action, and none of them
            // could be left out, so the list is done. Otherwise the stretches are halved: 8
            // actions are tried by 4, then by 2, then singly.
            if (parts >= failing.size()) break;
            parts = std::min(failing.size(), parts * 2);
        }
    }
    return failing;
}

}  // namespace

std::optional<Mismatch> replay(Driver& driver, const std::vector<Action>& actions) {
    return replayFrom(driver, actions).mismatch;
}

std::string format(const Report& r) {
    std::ostringstream out;
    out << "random user: mismatch with seed " << r.seed << " at step " << r.step << "\n"
        << "  field:    " << r.mismatch.field << "\n"
        << "  expected: " << r.mismatch.expected << "\n"
        << "  program:  " << r.mismatch.actual << "\n";
    if (r.shortened.empty()) {
        out << "  (not shortened: an earlier mismatch of this walk was on the same field, or a replay from a fresh "
               "start did not fail again)\n";
        return out.str();
    }
    out << "  fails again from a fresh start with these " << r.shortened.size()
        << " actions (the program is started again whenever it ends):\n";
    for (std::size_t i = 0; i < r.shortened.size(); ++i) out << "    " << i + 1 << ". " << describe(r.shortened[i]) << "\n";
    out << "  then " << r.shortenedMismatch.field << ": expected " << r.shortenedMismatch.expected << ", program shows "
        << r.shortenedMismatch.actual << "\n";
    return out.str();
}

// Walks until the actions, the reports or the time run out. The random state is used for choosing
// actions and not for replays, so shortening a failure does not by itself change what the walk
// draws next. Steps and actions are counted apart, as a step whose control cannot be pointed at is
// spent without an action.
RunResult runRandomUser(Driver& driver, std::uint64_t seed, std::uint64_t actions, int maxReports,
                        std::optional<std::chrono::steady_clock::time_point> deadline) {
    RunResult result;
    std::uint64_t random = seed;
    Session session(driver);
    std::vector<Action> sinceStart;  // the actions of the program's current run
    std::vector<Action> recent;      // and those before, a few runs back
    constexpr std::size_t kRecentKept = 2000;

    auto report = [&](const Mismatch& mismatch, std::uint64_t step) {
        Report r{seed, step, mismatch, {}, {}};
        // Replaying costs time: a field that failed before in this walk is not shortened again.
        bool seenBefore = false;
        for (const Report& earlier : result.mismatches) seenBefore = seenBefore || earlier.mismatch.field == mismatch.field;
        // The current run is tried first, being the shorter list. If it does not fail again on the
        // same field, the failure may depend on earlier runs, which recent still holds.
        for (const std::vector<Action>* attempt : {&sinceStart, &recent}) {
            if (seenBefore) break;
            ReplayResult again = replayFrom(driver, *attempt);
            if (!again.mismatch || again.mismatch->field != mismatch.field) continue;
            // Cut after the failing action before the shortening begins, so no replay is spent on
            // the actions behind it.
            std::vector<Action> failing(attempt->begin(),
                                        attempt->begin() + static_cast<std::ptrdiff_t>(
                                                               std::min(attempt->size(), again.failedAt + 1)));
            r.shortenedMismatch = *again.mismatch;
            r.shortened = shorten(driver, std::move(failing), mismatch.field, r.shortenedMismatch);
            break;
        }
        // Added even when no replay failed again; the shortened list is then empty, and format
        // says so.
        result.mismatches.push_back(std::move(r));
    };

    // A program that does not even start as the model says gives nothing to walk on.
    ++result.programRuns;
    if (auto mismatch = session.start()) {
        report(*mismatch, 0);
        return result;
    }
    for (std::uint64_t step = 1; step <= actions && static_cast<int>(result.mismatches.size()) < maxReports; ++step) {
        if (deadline && std::chrono::steady_clock::now() > *deadline) {
            result.stoppedAtDeadline = true;
            break;
        }
        if (session.ended()) {
            ++result.programRuns;
            // The runs before stay in recent, as a failure may need what happened in them.
            sinceStart.clear();
            if (auto mismatch = session.start()) {
                report(*mismatch, step);
                return result;
            }
        }
        const std::vector<Choice> choices = choicesNow(session, random);
        // A shown window adds at least one choice with a positive weight, so the total is above 0,
        // as below requires, while the model shows any window.
        int total = 0;
        for (const Choice& c : choices) total += c.weight;
        // The number drawn is walked down through the weights. With weights 4, 1 and 3 the total
        // is 8; a 5 becomes 1 after the first and 0 after the second, and so falls to the third.
        std::uint64_t pick = below(random, static_cast<std::uint64_t>(total));
        const Action* action = &choices.back().action;
        for (const Choice& c : choices) {
            if (pick < static_cast<std::uint64_t>(c.weight)) {
                action = &c.action;
                break;
            }
            pick -= static_cast<std::uint64_t>(c.weight);
        }
        const Action taken = *action;
        // A control that another window covers whole is not there to click: the user does something else.
        if ((taken.kind == Action::Kind::Click || taken.kind == Action::Kind::DoubleClick) &&
            !session.driver().canPointAt(taken.window, taken.control))
            continue;
        // Recorded before it is performed, so that the failing action itself is in the lists when
        // report replays them.
        sinceStart.push_back(taken);
        recent.push_back(taken);
        // Trimmed from 4000 down to the last 2000 at once, so the front is not erased at every
        // step. The list may then begin in the middle of a run; replayFrom passes over what does
        // not fit a fresh start.
        if (recent.size() > 2 * kRecentKept) recent.erase(recent.begin(), recent.end() - kRecentKept);
        ++result.actions;
        ++result.byKind[static_cast<std::size_t>(taken.kind)];
        std::array<bool, 6> shownBefore{};
        // Noted before the action, so that a window counts as opened when the model goes from
        // hidden to shown, and not for each step it stays open.
        for (std::size_t w = 0; w < 6; ++w) shownBefore[w] = session.model().window(kWindows[w]).shown;
        std::optional<Mismatch> mismatch = session.take(taken);
        for (std::size_t w = 0; w < 6; ++w)
            if (!shownBefore[w] && session.model().window(kWindows[w]).shown) ++result.windowsOpened[w];
        result.messageBoxes += session.boxesLastTaken();
        if (mismatch) {
            report(*mismatch, step);
            // Go on from a fresh start: the model no longer knows what the program shows.
            ++result.programRuns;
            sinceStart.clear();
            recent.clear();
            if (auto again = session.start()) {
                report(*again, step);
                return result;
            }
        }
    }
    return result;
}

}  // namespace zoddle::testing::model
