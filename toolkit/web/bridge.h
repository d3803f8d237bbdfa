#pragma once

// What the page and the program say to each other, named once: the keys the program's keyboard rules
// take (by the names the page gives them), what the program answers for a key, and the events a user's
// input becomes. The page learns the numbers from these tables when the program connects
// (`pageCodes`), so desktop.js and the page's early clicks use the names only.

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "toolkit/keyboard_rules.h"
#include "toolkit/window_description.h"

namespace zoddle::web {

// What delivering an event or resuming a handler answers: the handler has run to its end (or ended the
// program), or it waits for the user to dismiss the message box it put up.
enum class Delivered { Done, AwaitsMessageBox };

inline constexpr std::array<std::pair<std::string_view, Delivered>, 2> kPageDelivered{{
    {"done", Delivered::Done},
    {"awaitsMessageBox", Delivered::AwaitsMessageBox},
}};

// KeyboardEvent.key of each key the rules decide.
inline constexpr std::array<std::pair<std::string_view, Key>, 7> kPageKeys{{
    {"Tab", Key::Tab},
    {"Enter", Key::Enter},
    {"Escape", Key::Escape},
    {"ArrowLeft", Key::Left},
    {"ArrowUp", Key::Up},
    {"ArrowRight", Key::Right},
    {"ArrowDown", Key::Down},
}};

inline constexpr std::array<std::pair<std::string_view, KeyAction>, 5> kPageKeyActions{{
    {"controlsOwn", KeyAction::ControlsOwn},
    {"swallow", KeyAction::Swallow},
    {"focus", KeyAction::Focus},
    {"click", KeyAction::Click},
    {"select", KeyAction::Select},
}};

inline constexpr std::array<std::pair<std::string_view, Event>, 3> kPageEvents{{
    {"click", Event::Click},
    {"doubleClick", Event::DoubleClick},
    {"close", Event::Close},
}};

// How a key's outcome travels to the page: the action's number above the control's index + 1.
constexpr int kKeyActionShift = 16;

constexpr int pageAnswer(KeyOutcome outcome) {
    return (static_cast<int>(outcome.action) << kKeyActionShift) | (outcome.control + 1);
}

constexpr Key keyNamed(int code) {
    for (const auto& [name, key] : kPageKeys)
        if (static_cast<int>(key) == code) return key;
    return Key::Other;
}

// The tables as a JSON object for the page: {"keys": {"Tab": 0, ...}, "actions": {...}, "events": {...},
// "delivered": {...}, "actionShift": 16}.
inline std::string pageCodes() {
    std::string json = "{";
    const auto table = [&json](std::string_view name, const auto& rows) {
        json += "\"" + std::string(name) + "\":{";
        bool first = true;
        for (const auto& [text, value] : rows) {
            json += (first ? "\"" : ",\"") + std::string(text) + "\":" + std::to_string(static_cast<int>(value));
            first = false;
        }
        json += "},";
    };
    table("keys", kPageKeys);
    table("actions", kPageKeyActions);
    table("events", kPageEvents);
    table("delivered", kPageDelivered);
    json += "\"actionShift\":" + std::to_string(kKeyActionShift) + "}";
    return json;
}

}  // namespace zoddle::web
