#include "TKeyboardMap.h"

#include <QGuiApplication>

#include <freerdp/locale/keyboard.h>
#include <freerdp/scancode.h>

#include <atomic>
#include <mutex>

namespace {
std::atomic<quint32> g_layout{0};
} // namespace

void TKeyboardMap::Initialise()
{
    static std::once_flag once;
    std::call_once(once, [] { g_layout = freerdp_keyboard_init(0); });
}

quint32 TKeyboardMap::LocalLayout()
{
    Initialise();
    return g_layout;
}

TKeyboardMap::KeyboardKind TKeyboardMap::KindOfLayout(quint32 layout)
{
    // The language is the layout's low word; input-method layouts (0xE001…) carry it there too.
    switch (layout & 0xFFFF) {
    case 0x0411: // Japanese: the 106/109-key keyboard
        return {7, 2, 12};
    case 0x0412: // Korean: the 103/106-key keyboard
        return {8, 3, 12};
    default:
        return {};
    }
}

TKeyboardMap::Scancode TKeyboardMap::FromX11Keycode(quint32 keycode)
{
    Initialise();
    const DWORD rdp = freerdp_keyboard_get_rdp_scancode_from_x11_keycode(keycode);
    return {quint16(RDP_SCANCODE_CODE(rdp)), RDP_SCANCODE_EXTENDED(rdp) != 0};
}

// X11 last: its macros clash with ordinary names.
#include <X11/XKBlib.h>

std::optional<quint32> TKeyboardMap::LocalLockKeys()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->display())
        return std::nullopt;
    unsigned int indicators = 0;
    if (XkbGetIndicatorState(x11->display(), XkbUseCoreKbd, &indicators) != Success)
        return std::nullopt;
    // The core keyboard's indicators: bit 0 Caps Lock, bit 1 Num Lock, bit 2 Scroll Lock.
    quint32 flags = 0;
    if (indicators & 0x1)
        flags |= CapsLock;
    if (indicators & 0x2)
        flags |= NumLock;
    if (indicators & 0x4)
        flags |= ScrollLock;
    return flags;
}
