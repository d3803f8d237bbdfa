/*
 * Answers a screen reader's request for a window's accessible object with a tree of nodes made on
 * demand from the window's description and its live controls. answerObjectRequest checks the
 * request, has the system libraries loaded and gives out a node for the client area; nodes make
 * further nodes for frames and parents as the client asks. Most calls carry a child id, which
 * targetOf turns into a control index, and the name, role, state and action are worked out from
 * that index. Nodes store no text or state, so an answer reflects the window at the time of the
 * call.
 */
#include "toolkit/win32/accessibility.h"

#include <oleacc.h>

#include <string>
#include <vector>

#include "toolkit/picture_table.h"
#include "toolkit/reading_order.h"
#include "toolkit/win32/native_window.h"

namespace zoddle::win32 {
namespace {

constexpr GUID kIUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr GUID kIDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr GUID kIAccessible = {0x618736E0, 0x3C3D, 0x11CF, {0x81, 0x0C, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

// The three system libraries, loaded the first time a client asks: a run without a screen reader maps
// none of them.
struct Libraries {
    LRESULT(WINAPI* lresultFromObject)(REFIID, WPARAM, LPUNKNOWN) = nullptr;
    BSTR(WINAPI* allocString)(const OLECHAR*) = nullptr;
    bool ready = false;
};

// The static runs its initializer once, on the first call, and keeps a failure too: if a library
// or an entry point is missing, ready stays false for the rest of the run and requests get 0.
const Libraries& libraries() {
    static const Libraries loaded = [] {
        Libraries l;
        HMODULE ole32 = LoadLibraryW(L"ole32.dll"), oleacc = LoadLibraryW(L"oleacc.dll"),
                oleaut32 = LoadLibraryW(L"oleaut32.dll");
        if (ole32 == nullptr || oleacc == nullptr || oleaut32 == nullptr) return l;
        auto initialize = reinterpret_cast<HRESULT(WINAPI*)(LPVOID, DWORD)>(
            reinterpret_cast<void*>(GetProcAddress(ole32, "CoInitializeEx")));
        l.lresultFromObject = reinterpret_cast<LRESULT(WINAPI*)(REFIID, WPARAM, LPUNKNOWN)>(
            reinterpret_cast<void*>(GetProcAddress(oleacc, "LresultFromObject")));
        l.allocString = reinterpret_cast<BSTR(WINAPI*)(const OLECHAR*)>(
            reinterpret_cast<void*>(GetProcAddress(oleaut32, "SysAllocString")));
        // The one thread of the program, with its message loop, is the apartment the client's calls come to.
        if (initialize != nullptr) initialize(nullptr, COINIT_APARTMENTTHREADED);
        l.ready = initialize != nullptr && l.lresultFromObject != nullptr && l.allocString != nullptr;
        return l;
    }();
    return loaded;
}

// Hands a string to the client, who then owns the BSTR and frees it. An empty value gives S_FALSE
// with a null pointer, the methods' way to say there is nothing to tell. allocString is set by
// then, as nodes are made only once the libraries are ready.
HRESULT text(BSTR* out, const std::wstring& value) {
    if (out == nullptr) return E_INVALIDARG;
    *out = nullptr;
    if (value.empty()) return S_FALSE;
    *out = libraries().allocString(value.c_str());
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

std::wstring widen(std::string_view utf8) {
    // MultiByteToWideChar fails on a length of 0, so empty text returns first. After that one call
    // measures and a second writes; with the length passed in, the view needs no terminator and
    // none is counted.
    if (utf8.empty()) return {};
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
    return wide;
}

std::wstring windowText(HWND window) {
    // The extra character is room for the terminator GetWindowTextW writes. Its return value
    // leaves the terminator out and cuts the string to the real text: "OK" takes a buffer of 3 and
    // ends with length 2.
    std::wstring result(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    result.resize(static_cast<std::size_t>(GetWindowTextW(window, result.data(), static_cast<int>(result.size()))));
    return result;
}

// The window's client area (frame -1) or one of its frames, and the controls read in it, each a child
// id from 1 in reading order. A frame among them is an object of its own, holding its controls.
class ReadingNode final : public IAccessible {
public:
    ReadingNode(NativeWindow& window, int frame) : window_(window), frame_(frame) {}

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (out == nullptr) return E_POINTER;
        // One pointer serves all three ids, because IAccessible derives from IDispatch and that
        // from IUnknown. Each pointer given out counts as a reference the client must release.
        if (riid == kIUnknown || riid == kIDispatch || riid == kIAccessible) {
            *out = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
    ULONG STDMETHODCALLTYPE Release() override {
        // The new count is kept in a local because references_ is gone after the delete.
        const LONG left = InterlockedDecrement(&references_);
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

    // IDispatch: the client calls IAccessible itself.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (count != nullptr) *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        if (parent == nullptr) return E_INVALIDARG;
        *parent = nullptr;
        if (frame_ < 0) return S_FALSE;
        // The parent is a new node, not a stored one, and its first reference goes to the client.
        // readingFrame's result becomes the node's frame, so -1 makes it the window's client area.
        const int outer = readingFrame(window_.description(), frame_);
        *parent = new ReadingNode(window_, outer);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
        if (count == nullptr) return E_INVALIDARG;
        *count = static_cast<LONG>(children().size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
        if (out == nullptr) return E_INVALIDARG;
        *out = nullptr;
        const int index = controlOf(child);
        if (index < 0) return E_INVALIDARG;
        // Only a frame is an object of its own; for the other kinds S_FALSE tells the client to go
        // on asking this node with the child id. CHILDID_SELF has already been refused, since
        // controlOf takes ids from 1.
        if (window_.description().controls[static_cast<std::size_t>(index)].kind != ControlKind::Frame) return S_FALSE;
        *out = new ReadingNode(window_, index);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        const int index = targetOf(child);
        if (index == kInvalid) return E_INVALIDARG;
        if (index == kWindow) return text(name, windowText(window_.handle()));
        const ControlDescription& c = control(index);
        switch (c.kind) {
            case ControlKind::PictureBox: return text(name, widen(pictureName(c.picture)));
            // No label names a text box; the window it fills does.
            case ControlKind::TextBox: return text(name, windowText(window_.handle()));
            default: return text(name, windowText(window_.controlAt(index)));
        }
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        const int index = targetOf(child);
        if (index == kInvalid) return E_INVALIDARG;
        if (index >= 0 && control(index).kind == ControlKind::TextBox) return text(value, windowText(window_.controlAt(index)));
        return text(value, {});
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* out) override {
        return targetOf(child) == kInvalid ? E_INVALIDARG : text(out, {});
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        const int index = targetOf(child);
        if (index == kInvalid || role == nullptr) return E_INVALIDARG;
        role->vt = VT_I4;
        role->lVal = index == kWindow ? ROLE_SYSTEM_CLIENT : roleOf(control(index).kind);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        const int index = targetOf(child);
        if (index == kInvalid || state == nullptr) return E_INVALIDARG;
        state->vt = VT_I4;
        state->lVal = stateOf(index);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* out) override {
        return targetOf(child) == kInvalid ? E_INVALIDARG : text(out, {});
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR*, VARIANT, LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* out) override {
        return targetOf(child) == kInvalid ? E_INVALIDARG : text(out, {});  // no caption has an access key
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
        if (focus == nullptr) return E_INVALIDARG;
        focus->vt = VT_EMPTY;
        // The answer is a child id, one more than the position in reading order: focus on the
        // third control gives 3. Only the controls read in this node are compared, so focus
        // elsewhere gives S_FALSE and VT_EMPTY.
        const std::vector<int> all = children();
        for (std::size_t i = 0; i < all.size(); ++i)
            if (GetFocus() == window_.controlAt(all[i])) {
                focus->vt = VT_I4;
                focus->lVal = static_cast<LONG>(i + 1);
                return S_OK;
            }
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
        if (selection != nullptr) selection->vt = VT_EMPTY;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        const int index = targetOf(child);
        if (index == kInvalid) return E_INVALIDARG;
        return text(action, index == kWindow ? std::wstring() : actionOf(index));
    }
    HRESULT STDMETHODCALLTYPE accSelect(LONG, VARIANT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) override {
        const int index = targetOf(child);
        if (index == kInvalid || left == nullptr || top == nullptr || width == nullptr || height == nullptr)
            return E_INVALIDARG;
        RECT r{};
        if (index == kWindow) {
            // The client rectangle starts at 0,0, so its two corners are mapped to the screen;
            // GetWindowRect already gives screen coordinates. A 200 by 100 client area at 50,80
            // becomes 50,80,250,180 and is reported as left 50, top 80, width 200, height 100.
            GetClientRect(window_.handle(), &r);
            MapWindowPoints(window_.handle(), nullptr, reinterpret_cast<POINT*>(&r), 2);
        } else {
            GetWindowRect(window_.controlAt(index), &r);
        }
        *left = r.left;
        *top = r.top;
        *width = r.right - r.left;
        *height = r.bottom - r.top;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accNavigate(LONG, VARIANT, VARIANT* end) override {
        if (end != nullptr) end->vt = VT_EMPTY;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG, LONG, VARIANT* hit) override {
        if (hit != nullptr) hit->vt = VT_EMPTY;
        return E_NOTIMPL;
    }
    // Done as the mouse does it, once the client's call has returned (a handler may put up a message box).
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        const int index = targetOf(child);
        if (index == kInvalid) return E_INVALIDARG;
        // Asked again at the call, so a control hidden or disabled since the client read its
        // action is refused.
        if (index == kWindow || actionOf(index).empty()) return DISP_E_MEMBERNOTFOUND;
        HWND control = window_.controlAt(index);
        // For a picture the window gets the notification a double-clicked static control sends its
        // parent: the control id in the low word, STN_DBLCLK in the high word. Buttons get
        // BM_CLICK and do the rest themselves.
        if (window_.description().controls[static_cast<std::size_t>(index)].kind == ControlKind::PictureBox)
            PostMessageW(window_.handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), STN_DBLCLK),
                         reinterpret_cast<LPARAM>(control));
        else
            PostMessageW(control, BM_CLICK, 0, 0);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

private:
    // Both lie below the control indices, which start at 0. kWindow equals the -1 of frame_, but
    // controlOf also returns -1, for no control, so targetOf must turn that into kInvalid before
    // it can be taken for the window.
    static constexpr int kWindow = -1, kInvalid = -2;

    const ControlDescription& control(int index) const {
        return window_.description().controls[static_cast<std::size_t>(index)];
    }
    // Child ids are positions in this list. It is worked out from the description and frame_, not
    // from what is visible, so hiding a control does not renumber the others.
    std::vector<int> children() const { return readingChildren(window_.description(), frame_); }

    // The control a child id names (-1 for none).
    int controlOf(const VARIANT& child) const {
        // With children 4, 0 and 7, id 2 names control 0, while id 0, id 4 and a variant of
        // another type name none.
        if (child.vt != VT_I4 || child.lVal <= 0) return -1;
        const std::vector<int> all = children();
        return child.lVal <= static_cast<LONG>(all.size()) ? all[static_cast<std::size_t>(child.lVal - 1)] : -1;
    }
    // What a call is about: this object itself (the window, or the frame's control), or a control in it.
    int targetOf(const VARIANT& child) const {
        if (child.vt == VT_I4 && child.lVal == CHILDID_SELF) return frame_ < 0 ? kWindow : frame_;
        const int index = controlOf(child);
        return index >= 0 ? index : kInvalid;
    }

    static LONG roleOf(ControlKind kind) {
        switch (kind) {
            case ControlKind::PushButton: return ROLE_SYSTEM_PUSHBUTTON;
            case ControlKind::Label: return ROLE_SYSTEM_STATICTEXT;
            case ControlKind::Frame: return ROLE_SYSTEM_GROUPING;
            case ControlKind::PictureBox: return ROLE_SYSTEM_GRAPHIC;
            case ControlKind::TextBox: return ROLE_SYSTEM_TEXT;
            case ControlKind::OptionButton: return ROLE_SYSTEM_RADIOBUTTON;
            case ControlKind::CheckBox: return ROLE_SYSTEM_CHECKBUTTON;
        }
        return ROLE_SYSTEM_CLIENT;
    }

    bool windowTakesInput() const { return IsWindowEnabled(window_.handle()) != FALSE; }

    // Another visible control earlier in the same container covers it wholly (the About window's two
    // corner pictures share one place).
    bool covered(int index) const {
        const ControlDescription& c = control(index);
        // Earlier controls lie above later ones, so only lower indices can cover this one. If
        // controls 2 and 3 share a place, 3 is covered while 2 is visible, and no longer once 2 is
        // hidden.
        for (int i = 0; i < index; ++i) {
            const ControlDescription& above = control(i);
            if (above.container == c.container && IsWindowVisible(window_.controlAt(i)) && liesWithin(c, above))
                return true;
        }
        return false;
    }

    LONG stateOf(int index) const {
        LONG state = 0;
        if (index == kWindow) {
            if (!windowTakesInput()) state |= STATE_SYSTEM_UNAVAILABLE;
            if (!IsWindowVisible(window_.handle())) state |= STATE_SYSTEM_INVISIBLE;
            return state;
        }
        const ControlDescription& c = control(index);
        HWND handle = window_.controlAt(index);
        // IsWindowVisible also looks at the parents, so a hidden window makes its controls
        // invisible too. A covered picture still counts as visible there, and is reported as
        // offscreen instead.
        if (!IsWindowVisible(handle)) state |= STATE_SYSTEM_INVISIBLE;
        else if (c.kind == ControlKind::PictureBox && covered(index)) state |= STATE_SYSTEM_OFFSCREEN;
        // Disabling a window leaves its controls' own enabled flags as they were, so both are
        // asked.
        if (!windowTakesInput() || !IsWindowEnabled(handle)) state |= STATE_SYSTEM_UNAVAILABLE;
        if (takesFocus(c.kind)) state |= STATE_SYSTEM_FOCUSABLE;
        if (GetFocus() == handle) state |= STATE_SYSTEM_FOCUSED;
        if (c.kind == ControlKind::OptionButton || c.kind == ControlKind::CheckBox) {
            const int mark = window_.checkMark(index);
            if (mark == kChecked) state |= STATE_SYSTEM_CHECKED;
            if (mark == kGrayed) state |= STATE_SYSTEM_MIXED;
        }
        if (c.kind == ControlKind::PushButton && c.isDefault) state |= STATE_SYSTEM_DEFAULT;
        if (c.kind == ControlKind::TextBox && c.locked) state |= STATE_SYSTEM_READONLY;
        return state;
    }

    // What the control offers in place of the mouse while the mouse could do it: a push button's press,
    // a check box's or option button's check, and a picture's double-click named by its binding (what the
    // mouse does, "Double-click", where the handler's effect is for the user to find).
    std::wstring actionOf(int index) const {
        const ControlDescription& c = control(index);
        HWND handle = window_.controlAt(index);
        // An empty string means no action, and accDoDefaultAction refuses on it. An action added
        // here must therefore be one that its posted messages can carry out.
        if (!windowTakesInput() || !IsWindowVisible(handle) || !IsWindowEnabled(handle)) return {};
        switch (c.kind) {
            case ControlKind::PushButton: return L"Press";
            // A grayed box offers Check, since only kChecked gives Uncheck.
            case ControlKind::CheckBox: return window_.checkMark(index) == kChecked ? L"Uncheck" : L"Check";
            case ControlKind::OptionButton: return window_.checkMark(index) == kChecked ? std::wstring() : L"Check";
            case ControlKind::PictureBox:
                if (covered(index)) return {};
                // The binding is found by the control's name, and the first one for a double-click
                // supplies the words.
                for (const EventBinding& binding : window_.description().events)
                    if (binding.control == c.name && binding.event == Event::DoubleClick) return widen(binding.action);
                return {};
            default: return {};
        }
    }

    NativeWindow& window_;
    const int frame_;
    // Starts at one for whoever made the node: the client for a parent or child,
    // answerObjectRequest for the first.
    LONG references_ = 1;
};

}  // namespace

LRESULT answerObjectRequest(NativeWindow& window, WPARAM wParam, LPARAM lParam) {
    // OBJID_CLIENT is a negative 32-bit number and lParam is wider in a 64-bit program, so only
    // the low 32 bits are compared; a zero-extended value would not match otherwise.
    if (static_cast<LONG>(lParam) != OBJID_CLIENT) return 0;
    const Libraries& l = libraries();
    if (!l.ready) return 0;
    auto* node = new ReadingNode(window, -1);
    const LRESULT answer = l.lresultFromObject(kIAccessible, wParam, node);
    // LresultFromObject takes its own reference for the client, so the one from new is given up
    // here; if the call failed, this deletes the node.
    node->Release();
    return answer;
}

}  // namespace zoddle::win32
