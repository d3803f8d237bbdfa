#include "tests/model/user_model.h"

#include <algorithm>
#include <cstdlib>

#include "windows/texts.h"

namespace zoddle::testing::model {
namespace {

using enum Kind;

// Every control a user can aim at, per window. Frames are left out: a click at a frame's centre lands on
// whatever lies there, and frames themselves do nothing.
const std::vector<ControlInfo> kMain = {
    {"Command1", PushButton}, {"Command2", PushButton}, {"Command3", PushButton}, {"Command4", PushButton},
    {"Command5", PushButton}, {"Command6", PushButton}, {"Picture1", PictureBox},
};
const std::vector<ControlInfo> kAbout = {
    {"Command1", PushButton}, {"Command2", PushButton}, {"Command3", PushButton}, {"Picture1", PictureBox},
    {"Picture2", PictureBox}, {"Picture3", PictureBox}, {"Label1", Label},       {"Label3", Label},
    {"Label6", Label},        {"Label8", Label},        {"Label13", Label},      {"Label16", Label},
};
const std::vector<ControlInfo> kHelp = {
    {"Command1", PushButton}, {"Command2", PushButton}, {"Picture1", PictureBox}, {"Text1", TextBox},
};
const std::vector<ControlInfo> kOptions = {
    {"Command1", PushButton},  {"Command2", PushButton},  {"Command3", PushButton},  {"Command4", PushButton},
    {"Option1", OptionButton}, {"Option2", OptionButton}, {"Option3", OptionButton}, {"Option4", OptionButton},
    {"Option5", OptionButton}, {"Option6", OptionButton}, {"Check1", CheckBox},      {"Check2", CheckBox},
    {"Check3", CheckBox},      {"Picture1", PictureBox},
};
const std::vector<ControlInfo> kReadme = {
    {"Text1", TextBox}, {"Command1", PushButton}, {"Picture1", PictureBox},
};
const std::vector<ControlInfo> kPrize = {
    {"Command1", PushButton}, {"Command2", PushButton}, {"Command3", PushButton}, {"Command4", PushButton},
    {"Picture1", PictureBox}, {"Picture2", PictureBox}, {"Picture3", PictureBox}, {"Picture4", PictureBox},
    {"Picture5", PictureBox}, {"Picture6", PictureBox}, {"Picture7", PictureBox}, {"Picture8", PictureBox},
};

// Tab order as a user walks it, every focusable control (those not reachable now are skipped later).
const std::vector<std::string_view> kTabOrder[6] = {
    {"Command1", "Command2", "Command3", "Command4", "Command5", "Command6", "Picture1"},
    {"Command1", "Command2", "Picture1", "Picture2", "Command3", "Picture3"},
    {"Command1", "Command2", "Picture1", "Text1"},
    {"Command1", "Command2", "Picture1", "Option1", "Option2", "Option3", "Option4", "Option5", "Option6", "Check1",
     "Check2", "Check3", "Command3", "Command4"},
    {"Text1", "Command1", "Picture1"},
    {"Picture3", "Picture4", "Command1", "Command2", "Command3", "Command4", "Picture5", "Picture6", "Picture7",
     "Picture8", "Picture2", "Picture1"},
};

const std::array<CaptionSet, 6> kLanguages = {{
    {"English", "Zoddle", {"Zoddle", "Quit", "Help", "About", "Minimize", "Options"}},
    {"Spanish", "Zoddito", {"Zoddito", "Salido", "Ayuda", "Sobre", "Haga Peque\u00f1o", "Opciones"}},
    {"German", "Zoddelmann", {"Zoddelmann", "Beendet", "\u00dcber", "Herabsetzen", "Hilfe", "Optionen"}},
    {"French", "Zoddeau", {"Zoddeau", "Quitt\u00e9", "Au sujet de", "Rendez Petit", "Aide", "Options"}},
    {"Italian", "Zoddolino", {"Zoddolino", "Rinunciato", "Aiuto", "Circa", "Minimizzano", "Opzioni"}},
    {"Spanglish", "Zoddlerama", {"Zoddlerama", "El Quit", "Los Help", "El About", "El Minimizo", "Los Opcions"}},
}};

bool is(std::string_view window, std::string_view control, std::string_view w, std::string_view c) {
    return window == w && control == c;
}

int numberIn(std::string_view control) {  // "Option4" -> 4
    return std::atoi(std::string(control.substr(control.find_first_of("0123456789"))).c_str());
}

}  // namespace

const std::array<CaptionSet, 6>& captionSets() {
    return kLanguages;
}

int windowIndex(std::string_view window) {
    for (std::size_t i = 0; i < kWindows.size(); ++i)
        if (kWindows[i] == window) return static_cast<int>(i);
    std::abort();
}

const std::vector<ControlInfo>& controlsOf(std::string_view window) {
    static const std::vector<ControlInfo>* const kAll[] = {&kMain, &kAbout, &kHelp, &kOptions, &kReadme, &kPrize};
    return *kAll[windowIndex(window)];
}

std::optional<Kind> kindOf(std::string_view window, std::string_view control) {
    for (const ControlInfo& info : controlsOf(window))
        if (info.name == control) return info.kind;
    return std::nullopt;
}

const std::vector<std::string_view>& tabOrder(std::string_view window) {
    return kTabOrder[windowIndex(window)];
}

void UserModel::start() {
    ended_ = false;
    windows_ = {};
    title_ = std::string(kLanguages[0].title);
    for (std::size_t i = 0; i < 6; ++i) captions_[i] = std::string(kLanguages[0].buttons[i]);
    language_ = 1;
    checks_ = {0, 1, 0};
    help_ = TextBoxState{std::string(kHelpText)};
    readme_ = std::string(kReadmeDocument);
    aboutPicture1_ = aboutPicture2_ = true;
    boxes_.clear();
    show("Form1");
}

bool UserModel::controlShown(std::string_view window, std::string_view control) const {
    if (window == "Form2" && control == "Picture1") return aboutPicture1_;
    if (window == "Form2" && control == "Picture2") return aboutPicture2_;
    return kindOf(window, control).has_value();
}

std::string_view UserModel::landsOn(std::string_view window, std::string_view control) const {
    // The About window's two corner pictures share one place; the one above is Picture2.
    if (is(window, control, "Form2", "Picture1") && aboutPicture2_) return "Picture2";
    return control;
}

std::vector<std::string_view> UserModel::focusChain(std::string_view window) const {
    std::vector<std::string_view> chain;
    for (std::string_view control : kTabOrder[index(window)]) {
        if (!controlShown(window, control)) continue;
        // Of the language options only the chosen one is a stop.
        if (window == "Form4" && kindOf(window, control) == OptionButton && numberIn(control) != language_) continue;
        chain.push_back(control);
    }
    return chain;
}

void UserModel::create(std::string_view name) {
    window(name).exists = true;
}

void UserModel::show(std::string_view name) {
    WindowState& w = window(name);
    w.exists = true;
    w.shown = true;
    if (!w.shownBefore) {
        w.shownBefore = true;
        w.focus = std::string(focusChain(name).front());
    }
}

void UserModel::hide(std::string_view name) {
    window(name).shown = false;
}

void UserModel::end() {
    ended_ = true;
    for (WindowState& w : windows_) w.shown = false;
}

bool UserModel::programWorkEnds() {
    create("Form4");
    if (checks_[1] != 0) return false;
    end();
    return true;
}

void UserModel::writeLanguage() {
    const CaptionSet& set = kLanguages[static_cast<std::size_t>(language_ - 1)];
    title_ = std::string(set.title);
    for (std::size_t i = 0; i < 6; ++i) captions_[i] = std::string(set.buttons[i]);
    if (checks_[1] == 0) captions_.fill("Quit");
}

void UserModel::editHelp(std::string inserted, bool replacesSelection) {
    help_.pending = PendingEdit{help_.text, std::move(inserted), replacesSelection && help_.selectionPossible};
    help_.selectionPossible = false;
}

void UserModel::moveFocus(std::string_view window, std::string_view from, bool forward) {
    const std::vector<std::string_view> chain = focusChain(window);
    const std::vector<std::string_view>& order = kTabOrder[index(window)];
    // Start from the control's place in the full order: a control that has left the chain still has one.
    auto place = std::find(order.begin(), order.end(), from);
    std::string_view next = chain.front();
    if (place != order.end()) {
        const std::size_t n = order.size();
        std::size_t at = static_cast<std::size_t>(place - order.begin());
        for (std::size_t step = 1; step <= n; ++step) {
            const std::string_view candidate = order[(at + (forward ? step : n - step)) % n];
            if (std::find(chain.begin(), chain.end(), candidate) != chain.end()) {
                next = candidate;
                break;
            }
        }
    } else if (!forward) {
        next = chain.back();
    }
    this->window(window).focus = std::string(next);
    if (kindOf(window, next) == TextBox && window == "Form3") help_.selectionPossible = true;
}

void UserModel::click(std::string_view window, std::string_view aimed) {
    WindowState& w = this->window(window);
    if (!w.enabled) return;
    const std::string_view control = landsOn(window, aimed);
    switch (*kindOf(window, control)) {
        case PushButton:
        case CheckBox:
        case OptionButton:
            w.focus = std::string(control);
            break;
        case TextBox:
            w.focus = std::string(control);
            if (window == "Form3") help_.selectionPossible = false;  // the click puts the caret somewhere
            break;
        case PictureBox:
            w.focus.reset();  // whether a picture box takes the focus on a click is the toolkit's business
            break;
        case Label:
        case Frame:
            break;
    }
    runClick(window, control);
}

void UserModel::runClick(std::string_view window, std::string_view control) {
    if (window == "Form1") {
        if (control == "Command2") return end();
        if (control == "Picture1") return;
        if (programWorkEnds()) return;
        if (control == "Command3") {
            setEnabled("Form1", false);
            show("Form3");
        } else if (control == "Command4") {
            show("Form2");
            setEnabled("Form1", false);
        } else if (control == "Command5") {
            this->window("Form1").minimized = true;
        } else if (control == "Command6") {
            setEnabled("Form1", false);
            show("Form4");
        }
    } else if (window == "Form4") {
        if (control.starts_with("Option")) {
            language_ = numberIn(control);
        } else if (control.starts_with("Check")) {
            int& value = checks_[static_cast<std::size_t>(numberIn(control) - 1)];
            value = value == 0 ? 1 : 0;
        } else if (control == "Command1") {
            writeLanguage();
            setEnabled("Form1", true);
            hide("Form4");
        } else if (control == "Command2") {
            hide("Form4");
            setEnabled("Form1", true);
        } else if (control == "Command3") {
            boxes_.push_back({"Weren't you listening?", "This program is freeware you dolt!"});
        } else if (control == "Command4") {
            boxes_.push_back({"Don't you EVER learn?", "Can you say 'bonehead'?"});
        }
    } else if (window == "Form3") {
        if (control == "Command1") {
            hide("Form3");
            setEnabled("Form1", true);
        } else if (control == "Command2") {
            hide("Form3");
            show("Form2");
        }
    } else if (window == "Form2") {
        if (control == "Command1") {
            hide("Form2");
            setEnabled("Form1", true);
        } else if (control == "Command2") {
            hide("Form2");
            show("Form3");
        } else if (control == "Command3") {
            show("Form5");
            setEnabled("Form2", false);
        }
    } else if (window == "Form5") {
        if (control == "Command1") {
            hide("Form5");
            show("Form2");
            setEnabled("Form2", true);
        }
    } else if (window == "Form6") {
        if (control == "Command1") boxes_.push_back({"Ebrin", "I like peanuts"});
        if (control == "Command2") boxes_.push_back({"Fezz", "Down with capitalism!"});
        if (control == "Command3") boxes_.push_back({"Orvel", "No comment."});
        if (control == "Command4") boxes_.push_back({"Dorl", "Dorl The Yodeling Banjo Player"});
    }
}

void UserModel::doubleClick(std::string_view window, std::string_view aimed) {
    WindowState& w = this->window(window);
    if (!w.enabled) return;
    const std::string_view control = landsOn(window, aimed);
    w.focus.reset();  // as for a click on a picture box
    if (window == "Form2" && control == "Picture1") {
        aboutPicture1_ = false;
        aboutPicture2_ = true;
    } else if (window == "Form2" && control == "Picture2") {
        aboutPicture1_ = true;
        aboutPicture2_ = false;
    } else if (window == "Form3" && control == "Picture1") {
        if (checks_[0] == 1) show("Form6");
    }
}

void UserModel::press(std::string_view window, Key key, std::string_view focused) {
    WindowState& w = this->window(window);
    if (!w.enabled) return;
    const std::optional<Kind> kind = kindOf(window, focused);
    const bool inHelpText = window == "Form3" && kind == TextBox;
    auto clickDefault = [&] {
        // Form1 to Form4 have a default button, Command1; the Readme and Prize windows have none.
        if (windowIndex(window) <= 3) runClick(window, "Command1");
    };
    switch (key) {
        case Key::Tab:
        case Key::ShiftTab:
            moveFocus(window, focused, key == Key::Tab);
            break;
        case Key::Enter:
            if (kind == PushButton) runClick(window, focused);
            else if (inHelpText) editHelp("\r\n", true);
            else if (kind != TextBox) clickDefault();
            break;
        case Key::Space:
            if (kind == PushButton || kind == CheckBox || kind == OptionButton) runClick(window, focused);
            else if (inHelpText) editHelp(" ", true);
            break;
        case Key::Escape:
            break;
        case Key::Left:
        case Key::Right:
        case Key::Up:
        case Key::Down: {
            const bool forward = key == Key::Right || key == Key::Down;
            if (kind == TextBox) {
                // The caret moves. Whether a selection goes with it is the toolkit's: Qt keeps it when the
                // caret cannot move (Down on the last line), a Windows edit control drops it.
            } else if (kind == OptionButton) {
                // Within the group, wrapping; the option reached is chosen.
                language_ = (language_ - 1 + (forward ? 1 : 5)) % 6 + 1;
                w.focus = "Option" + std::to_string(language_);
            } else {
                moveFocus(window, focused, forward);
            }
            break;
        }
    }
}

bool UserModel::editsHelpText(std::string_view window, std::string_view focused) const {
    return window == "Form3" && focused == "Text1" && this->window(window).enabled;
}

void UserModel::type(std::string_view window, std::string_view focused, std::string_view text) {
    if (editsHelpText(window, focused)) editHelp(std::string(text), true);
}

void UserModel::paste(std::string_view window, std::string_view focused, std::string_view text) {
    if (editsHelpText(window, focused)) editHelp(std::string(text), true);
}

void UserModel::cut(std::string_view window, std::string_view focused) {
    // Without a selection there is nothing to cut; the read-me cannot be cut from at all.
    if (editsHelpText(window, focused) && help_.selectionPossible) editHelp("", true);
}

std::optional<std::string> UserModel::copyAll(std::string_view window, std::string_view focused) {
    if (!this->window(window).enabled || kindOf(window, focused) != TextBox) return std::nullopt;
    if (window == "Form3") {
        help_.selectionPossible = true;
        return help_.text;
    }
    return readme_;
}

void UserModel::closeBox(std::string_view window) {
    if (!this->window(window).enabled) return;
    // Our own choices: the main window's close box ends the program like Quit, the Options window's is
    // Cancel, the Prize window's hides it, and the others' are their OK.
    if (window == "Form1") return end();
    if (window == "Form4") return runClick("Form4", "Command2");
    if (window == "Form6") return hide("Form6");
    runClick(window, "Command1");
}

void UserModel::restore(std::string_view window) {
    this->window(window).minimized = false;
}

bool matchesEdit(const PendingEdit& edit, std::string_view after) {
    const std::string_view before = edit.before;
    const std::string_view inserted = edit.inserted;
    if (after.size() < inserted.size()) return false;
    if (!edit.mayReplace && after.size() != before.size() + inserted.size()) return false;
    std::size_t prefix = 0;  // after and before agree on this many leading characters
    while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix]) ++prefix;
    std::size_t suffix = 0;  // and on this many trailing ones
    while (suffix < before.size() && suffix < after.size() &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    // after = before[0, at) + inserted + before[before.size() - tail, end), with at <= before.size() - tail.
    for (std::size_t at = 0; at <= prefix && at + inserted.size() <= after.size(); ++at) {
        const std::size_t tail = after.size() - at - inserted.size();
        if (tail > suffix || at + tail > before.size()) continue;
        if (after.substr(at, inserted.size()) == inserted) return true;
    }
    return false;
}

}  // namespace zoddle::testing::model
