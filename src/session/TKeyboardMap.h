#pragma once

#include <QtGlobal>

#include <optional>

/// Keys of the local keyboard as the remote desktop protocol names them.
namespace TKeyboardMap {
struct Scancode
{
    quint16 code = 0;
    bool extended = false;
    bool valid() const { return code != 0; }
};

/// Builds FreeRDP's process-wide keyboard tables once; every caller after the first returns at once.
void Initialise();

/// The scancode of an X11/XKB key code (what Qt reports as a key's native scan code on X11); none for a key
/// the protocol has no scancode for.
Scancode FromX11Keycode(quint32 keycode);

/// Lock-key flags of the protocol's synchronize event.
inline constexpr quint32 ScrollLock = 0x1;
inline constexpr quint32 NumLock = 0x2;
inline constexpr quint32 CapsLock = 0x4;
/// The lock keys that are on at the local keyboard; none where the display cannot tell.
std::optional<quint32> LocalLockKeys();

/// The local keyboard's layout as the protocol names it (0x0407 German, 0x0409 US…), as FreeRDP detects it
/// from the display's keyboard settings or the locale.
quint32 LocalLayout();

/// What the protocol calls the keyboard's type and subtype, and its number of function keys.
struct KeyboardKind
{
    quint32 type = 4;
    quint32 subType = 0;
    quint32 functionKeys = 12;
    friend bool operator==(const KeyboardKind&, const KeyboardKind&) = default;
};
/// The keyboard that goes with a layout: Japanese and Korean layouts have keys of their own.
KeyboardKind KindOfLayout(quint32 layout);
} // namespace TKeyboardMap
