#pragma once

#include <windows.h>

#include <algorithm>
#include <initializer_list>
#include <iterator>

namespace zoddle::testing {

// Keys held down while posted key messages are handled: the thread's key state, as GetKeyState sees it.
class HeldKeys {
public:
    explicit HeldKeys(std::initializer_list<int> keys) {
        GetKeyboardState(saved_);
        BYTE now[256];
        std::copy(std::begin(saved_), std::end(saved_), now);
        for (int key : keys) now[key] |= 0x80;
        SetKeyboardState(now);
    }
    ~HeldKeys() { SetKeyboardState(saved_); }
    HeldKeys(const HeldKeys&) = delete;
    HeldKeys& operator=(const HeldKeys&) = delete;

private:
    BYTE saved_[256];
};

}  // namespace zoddle::testing
