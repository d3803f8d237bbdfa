// What a user can see of Zoddle, stated once more from the windows' behaviour and independent of the
// program's own tables, handlers and keyboard rules: the random user checks the real program against it
// after every action.
//
// One step function per user action. Keys whose effect depends on the focus take the control that had the
// focus just before the key (the random user reads it from the driver), so the model needs no focus rules
// of its own beyond the tab order a user sees. It still predicts the focus where the behaviour fixes it: on
// a window's first showing, after Tab, Shift+Tab and the arrows, after a click on a control that takes the
// focus, and across hiding, disabling and minimizing, which leave it where it was. Where nothing fixes it
// (a picture box was clicked, a focused picture went away) the model takes whatever the program shows.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/driver/driver.h"

namespace zoddle::testing::model {

enum class Kind { PushButton, CheckBox, OptionButton, PictureBox, TextBox, Label, Frame };

inline constexpr std::array<std::string_view, 6> kWindows = {"Form1", "Form2", "Form3", "Form4", "Form5", "Form6"};
int windowIndex(std::string_view window);  // 0 for Form1 .. 5 for Form6

// The controls of a window a user can reach, and of which kind each is.
struct ControlInfo {
    std::string_view name;
    Kind kind;
};
const std::vector<ControlInfo>& controlsOf(std::string_view window);
std::optional<Kind> kindOf(std::string_view window, std::string_view control);
// Every control that can take the focus, in the order Tab visits them when all are there.
const std::vector<std::string_view>& tabOrder(std::string_view window);

// A text box's text after an edit whose place the model cannot know (the caret and the selection are the
// toolkit's): the old text with `inserted` put in at one place, replacing a stretch of it only when a
// selection may exist.
struct PendingEdit {
    std::string before;
    std::string inserted;
    bool mayReplace = false;
};

struct TextBoxState {
    std::string text;
    std::optional<PendingEdit> pending;
    bool selectionPossible = false;  // something may be selected (select-all, focus arriving by keyboard)
};

struct WindowState {
    bool exists = false;
    bool shown = false;
    bool enabled = true;
    bool minimized = false;
    bool shownBefore = false;
    std::optional<std::string> focus;  // nullopt: not fixed by the behaviour; taken from the program
};

struct ExpectedBox {
    std::string title;
    std::string text;
};

// What OK on the Options window writes onto the main window for each language option (Option1 to
// Option6, in that order): the title, then the captions of Command1 to Command6. The one place on the
// test side that states them.
struct CaptionSet {
    std::string_view language;
    std::string_view title;
    std::array<std::string_view, 6> buttons;
};
const std::array<CaptionSet, 6>& captionSets();

class UserModel {
public:
    UserModel() { start(); }

    // A fresh run: only the main window, shown, with its design captions.
    void start();

    // User actions. Each assumes the action could be taken (window shown and not minimized, control shown);
    // a click or key on a disabled window does nothing, as a user sees it.
    void click(std::string_view window, std::string_view control);
    void doubleClick(std::string_view window, std::string_view control);
    void press(std::string_view window, Key key, std::string_view focusedBefore);
    void type(std::string_view window, std::string_view focusedBefore, std::string_view text);
    void paste(std::string_view window, std::string_view focusedBefore, std::string_view text);
    void cut(std::string_view window, std::string_view focusedBefore);
    // Ctrl+A, Ctrl+C: what the clipboard must then hold, or nullopt when the focus is in no text box.
    std::optional<std::string> copyAll(std::string_view window, std::string_view focusedBefore);
    void closeBox(std::string_view window);
    void restore(std::string_view window);

    // What a user sees now.
    bool ended() const { return ended_; }
    const WindowState& window(std::string_view name) const { return windows_[index(name)]; }
    WindowState& window(std::string_view name) { return windows_[index(name)]; }
    const std::string& title() const { return title_; }
    const std::array<std::string, 6>& mainCaptions() const { return captions_; }  // Command1..Command6
    int optionValue(int option) const { return language_ == option ? -1 : 0; }    // option 1..6
    int checkValue(int check) const { return checks_[static_cast<std::size_t>(check - 1)]; }  // 1..3
    TextBoxState& helpText() { return help_; }
    const std::string& readmeText() const { return readme_; }
    bool aboutPictureVisible(int picture) const { return picture == 1 ? aboutPicture1_ : aboutPicture2_; }
    // The boxes the last action brought up, in order.
    const std::vector<ExpectedBox>& boxes() const { return boxes_; }
    void clearBoxes() { boxes_.clear(); }

    // Whether the control can be seen and aimed at now (the About window's corner pictures come and go).
    bool controlShown(std::string_view window, std::string_view control) const;
    // The control a click or double-click aimed at this control's centre lands on.
    std::string_view landsOn(std::string_view window, std::string_view control) const;
    // The focusable controls of a window in the order Tab visits them now.
    std::vector<std::string_view> focusChain(std::string_view window) const;

private:
    static std::size_t index(std::string_view window) { return static_cast<std::size_t>(windowIndex(window)); }
    void create(std::string_view window);
    void show(std::string_view window);
    void hide(std::string_view window);
    void setEnabled(std::string_view window, bool enabled) { this->window(window).enabled = enabled; }
    void end();
    bool programWorkEnds();  // the rule the main window's buttons but Quit run first
    void writeLanguage();
    void runClick(std::string_view window, std::string_view control);  // the control's action
    void editHelp(std::string inserted, bool replacesSelection);
    bool editsHelpText(std::string_view window, std::string_view focused) const;
    void moveFocus(std::string_view window, std::string_view from, bool forward);

    bool ended_ = false;
    std::array<WindowState, 6> windows_{};
    std::string title_;
    std::array<std::string, 6> captions_{};
    int language_ = 1;
    std::array<int, 3> checks_{};
    TextBoxState help_;
    std::string readme_;
    bool aboutPicture1_ = true, aboutPicture2_ = true;
    std::vector<ExpectedBox> boxes_;
};

// Whether `after` is `edit.before` with `edit.inserted` put in at one place (replacing a stretch of it if
// allowed).
bool matchesEdit(const PendingEdit& edit, std::string_view after);

}  // namespace zoddle::testing::model
