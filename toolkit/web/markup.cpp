#include "toolkit/web/markup.h"

#include <string_view>
#include <utility>
#include <vector>

#include "toolkit/focus_rules.h"
#include "toolkit/picture_table.h"
#include "toolkit/reading_order.h"
#include "toolkit/text_limit.h"

namespace zoddle::web {
namespace {

// Appends text as HTML text or attribute value; the stored "\r\n" line ends become the page's "\n".
void escape(std::string& out, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\r':
                if (i + 1 < text.size() && text[i + 1] == '\n') break;
                out += '\n';
                break;
            default: out += c;
        }
    }
}

void number(std::string& out, int value) {
    out += std::to_string(value);
}

// The markup is written piece by piece into one string: out << "text" << escaped(value) << pixels(twips).
struct Escaped {
    std::string_view text;
};
struct Pixels {
    Twips twips;
};
struct Number {
    int value;
};
// A place in a container, from a place in the window and the container's place in it.
struct Offset {
    Twips twips, from;
};

struct Out {
    std::string& text;
    Out& operator<<(std::string_view piece) {
        text += piece;
        return *this;
    }
    Out& operator<<(Escaped piece) {
        escape(text, piece.text);
        return *this;
    }
    Out& operator<<(Pixels piece) {
        number(text, twipsToPixels(piece.twips));
        text += "px";
        return *this;
    }
    Out& operator<<(Offset piece) {
        number(text, twipsToPixels(piece.twips) - twipsToPixels(piece.from));
        text += "px";
        return *this;
    }
    Out& operator<<(Number piece) {
        number(text, piece.value);
        return *this;
    }
};

class Writer {
public:
    Writer(const WindowDescription& window, MarkupState state)
        : window_(window), shown_(state == MarkupState::FirstShown) {
        const auto design = [](int) { return ControlNow{}; };
        focus_ = shown_ ? firstFocus(window, design) : -1;
        look_ = defaultLook(window, focus_);
    }

    std::string frame(int slot, std::uint32_t stamp) {
        std::string text;
        Out out{text};
        const Escaped name{window_.name};
        out << "<div class=\"window" << (shown_ ? " active" : "") << "\" id=\"" << name << "\" data-slot=\""
            << Number{slot} << "\"";
        if (stamp != 0) out << " data-stamp=\"" << std::to_string(stamp) << "\"";
        out << " role=\"dialog\" aria-labelledby=\"" << name << "-title\" tabindex=\"-1\"" << (shown_ ? "" : " hidden");
        // The client area's top-left corner stands where the table puts it; the stylesheet lays the
        // border and the title bar around it.
        out << " style=\"--x:" << Pixels{window_.left} << ";--y:" << Pixels{window_.top} << "\"><div class=\"titlebar\">";
        icon(out, " class=\"window-icon\"");
        out << "<span class=\"title\" id=\"" << name << "-title\">" << Escaped{window_.caption}
            << "</span><button type=\"button\" class=\"close-box\" id=\"" << name
            << "-close\" aria-label=\"Close\" aria-keyshortcuts=\"Alt+F4\">\u00d7</button></div><div class=\"client\" style=\"width:"
            << Pixels{window_.width} << ";height:" << Pixels{window_.height} << "\">";
        children(out, -1);
        out << "</div></div>";
        return text;
    }

    std::string task() {
        std::string text;
        if (!window_.showInTaskbar) return text;
        Out out{text};
        out << "<button type=\"button\" class=\"task" << (shown_ ? " active" : "") << "\" id=\"" << Escaped{window_.name}
            << "-task\" aria-pressed=\"" << (shown_ ? "true\">" : "false\" hidden>");
        icon(out, "");
        out << "<span>" << Escaped{window_.caption} << "</span></button>";
        return text;
    }

private:
    void icon(Out& out, std::string_view className) {
        const PictureRow* row = pictureRow(window_.icon);
        out << "<img" << className << " src=\"" << Escaped{row != nullptr ? row->file : ""}
            << "\" alt=\"\" width=\"16\" height=\"16\">";
    }

    // The controls of the window (frame -1) or of a frame, in reading order: a frame stands where Tab
    // first comes into it (its first control that takes the focus), so that reading goes as Tab does.
    // An option button on a frame of the window is written inside it, as its group.
    void children(Out& out, int frame) {
        for (int index : readingChildren(window_, frame)) control(out, index);
    }

    const ControlDescription& at(int index) const { return window_.controls[static_cast<std::size_t>(index)]; }

    void control(Out& out, int index) {
        const ControlDescription& c = window_.controls[static_cast<std::size_t>(index)];
        // Placed by the window on a frame it is written in: the same place on the screen, from the frame.
        const int frame = c.container.empty() ? readingFrame(window_, index) : -1;
        const Twips frameLeft = frame >= 0 ? at(frame).left : 0, frameTop = frame >= 0 ? at(frame).top : 0;
        const std::string back = cssColor(c.backColor);
        const Escaped caption{c.caption};
        static constexpr std::string_view kTags[] = {"button", "div", "fieldset", "div", "textarea", "label", "label"};
        static constexpr std::string_view kClasses[] = {"push", "label", "frame", "picture", "text", "option", "check"};
        const std::string_view tag = kTags[static_cast<int>(c.kind)];
        out << "<" << tag << " class=\"" << kClasses[static_cast<int>(c.kind)];
        if (c.kind == ControlKind::PushButton && c.isDefault) out << " default";
        if (c.kind == ControlKind::PushButton && index == look_) out << " default-look";
        if (c.kind == ControlKind::Label && c.borderStyle == 1) out << " single-border";
        out << "\" id=\"" << Escaped{window_.name} << "-" << Escaped{c.name} << "\" data-index=\"" << Number{index}
            << "\" style=\"left:" << Offset{c.left, frameLeft} << ";top:" << Offset{c.top, frameTop} << ";width:" << Pixels{c.width}
            << ";height:" << Pixels{c.height}
            // Earlier in the table lies above: the first control gets the highest z-index.
            << ";z-index:" << Number{static_cast<int>(window_.controls.size()) - index};
        if (!back.empty()) out << ";background-color:" << back;
        if (c.kind == ControlKind::Label) {
            static constexpr std::string_view kAlign[] = {"left", "right", "center"};
            out << ";text-align:" << kAlign[static_cast<int>(c.alignment)];
        }
        out << "\"";
        const bool focus = index == focus_;
        switch (c.kind) {
            case ControlKind::PushButton:
                out << " type=\"button\"" << (focus ? " autofocus" : "") << "><span class=\"caption\">" << caption
                    << "</span>";
                break;
            case ControlKind::Label:
                out << ">" << caption;
                break;
            case ControlKind::Frame:
                out << "><legend>" << caption << "</legend>";
                children(out, index);
                break;
            case ControlKind::PictureBox: {
                const PictureRow* row = pictureRow(c.picture);
                out << " tabindex=\"0\" role=\"img\" aria-label=\"" << Escaped{pictureName(c.picture)} << "\""
                    << (focus ? " autofocus" : "") << ">";
                // The portrait is the program's own metafile: it paints it when it makes the window.
                if (row != nullptr && row->icon) out << "<img src=\"" << Escaped{row->file} << "\" alt=\"\" draggable=\"false\">";
                break;
            }
            case ControlKind::TextBox:
                // No label names a text box here; the window it fills does. The line break after the tag
                // is the parser's to drop, so that a text's own first line break stays.
                out << " spellcheck=\"false\"" << (c.locked ? " readonly" : "");
                // As much as the desktops' boxes hold (toolkit/text_limit.h); the page counts a line break
                // two, as they do.
                out << " maxlength=\"" << Number{static_cast<int>(textLimit(c.maxLength))} << "\"";
                out << " aria-label=\"" << Escaped{window_.caption} << "\"" << (focus ? " autofocus" : "") << ">\n"
                    << Escaped{c.text};
                break;
            case ControlKind::OptionButton:
            case ControlKind::CheckBox: {
                const bool option = c.kind == ControlKind::OptionButton;
                out << "><input type=\"" << (option ? "radio\"" : "checkbox\"");
                // Option buttons of one container form one group.
                if (option)
                    out << " name=\"" << Escaped{window_.name} << "-group-"
                        << Escaped{c.container.empty() ? std::string_view("window") : c.container} << "\"";
                if ((option && c.value == kTrue) || (!option && c.value == kChecked)) out << " checked";
                // Grayed has no attribute of its own: the program sets it when it takes the window over.
                if (!option && c.value == kGrayed) out << " data-grayed";
                out << (focus ? " autofocus" : "") << "><span class=\"caption\">" << caption << "</span>";
                break;
            }
        }
        out << "</" << tag << ">";
    }

    const WindowDescription& window_;
    const bool shown_;
    int focus_ = -1, look_ = -1;
};

std::uint32_t fnv1a(std::string_view text, std::uint32_t hash = 2166136261u) {
    for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash;
}

}  // namespace

std::uint32_t markupStamp(const WindowDescription& window, int slot) {
    Writer writer(window, MarkupState::Hidden);
    const std::uint32_t stamp = fnv1a(writer.task(), fnv1a(writer.frame(slot, 0)));
    return stamp == 0 ? 1 : stamp;
}

WindowMarkup windowMarkup(const WindowDescription& window, int slot, MarkupState state) {
    Writer writer(window, state);
    return {writer.frame(slot, markupStamp(window, slot)), writer.task()};
}

std::string cssColor(StoredColor color) {
    if (color == kDefaultColor) return {};
    if ((color & kSystemColorFlag) != 0) {
        switch (color & 0xFFu) {
            case 5: return "Window";       // window background
            case 15: return "ButtonFace";  // button face
            default: return "Canvas";
        }
    }
    // #rrggbb from 0x00BBGGRR.
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string css = "#";
    for (int shift : {0, 8, 16}) {
        css += kDigits[(color >> (shift + 4)) & 0xFu];
        css += kDigits[(color >> shift) & 0xFu];
    }
    return css;
}

}  // namespace zoddle::web
