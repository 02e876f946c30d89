// The keyboard hook that puts back the modifiers a join of input queues made the player lose.
#include "player/app/HeldKeys.h"

#include <windows.h>

namespace detail {
namespace {

struct Modifier {
    BYTE side;    // VK_LSHIFT ... VK_RMENU: what is recorded
    BYTE generic; // VK_SHIFT, VK_CONTROL, VK_MENU: what most readers ask for
};

constexpr Modifier kModifiers[] = {
    {VK_LSHIFT, VK_SHIFT},   {VK_RSHIFT, VK_SHIFT}, {VK_LCONTROL, VK_CONTROL},
    {VK_RCONTROL, VK_CONTROL}, {VK_LMENU, VK_MENU},  {VK_RMENU, VK_MENU},
};
constexpr int kModifierCount = sizeof(kModifiers) / sizeof(kModifiers[0]);

// Only the hook's own thread touches these.
HHOOK g_hook = nullptr;
bool g_held[kModifierCount] = {};

bool IsDown(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

// The side of a generic modifier comes from the message: the right Shift has its own scan code,
// the right Ctrl and Alt are extended keys.
int ModifierIndex(WPARAM vk, LPARAM flags)
{
    const bool extended = (flags & (1 << 24)) != 0;
    int side = 0;
    switch (vk) {
    case VK_SHIFT: side = ((flags >> 16) & 0xFF) == 0x36 ? VK_RSHIFT : VK_LSHIFT; break;
    case VK_CONTROL: side = extended ? VK_RCONTROL : VK_LCONTROL; break;
    case VK_MENU: side = extended ? VK_RMENU : VK_LMENU; break;
    case VK_LSHIFT: case VK_RSHIFT: case VK_LCONTROL: case VK_RCONTROL: case VK_LMENU: case VK_RMENU:
        side = static_cast<int>(vk);
        break;
    default: return -1;
    }
    for (int i = 0; i < kModifierCount; ++i) {
        if (kModifiers[i].side == side)
            return i;
    }
    return -1;
}

LRESULT CALLBACK KeyboardProc(int code, WPARAM vk, LPARAM flags)
{
    // HC_ACTION: the message is taken off the queue, so the key state is about to be read for it.
    if (code == HC_ACTION) {
        CHeldModifierKeys::PutBackLostKeys();
        const int i = ModifierIndex(vk, flags);
        if (i >= 0)
            g_held[i] = (flags & (1u << 31)) == 0;
    }
    return CallNextHookEx(g_hook, code, vk, flags);
}

}  // namespace

CHeldModifierKeys::CHeldModifierKeys()
{
    if (g_hook)
        return;
    g_hook = SetWindowsHookExW(WH_KEYBOARD, KeyboardProc, nullptr, GetCurrentThreadId());
    m_bOwnsHook = g_hook != nullptr;
}

CHeldModifierKeys::~CHeldModifierKeys()
{
    if (!m_bOwnsHook)
        return;
    UnhookWindowsHookEx(g_hook);
    g_hook = nullptr;
    Forget();
}

void CHeldModifierKeys::PutBackLostKeys()
{
    // The join may clear the side's bit, the generic one or both.
    bool lost = false;
    for (int i = 0; i < kModifierCount; ++i)
        lost = lost || (g_held[i] && !(IsDown(kModifiers[i].side) && IsDown(kModifiers[i].generic)));
    if (!lost)
        return;
    BYTE keys[256];
    if (!GetKeyboardState(keys))
        return;
    for (int i = 0; i < kModifierCount; ++i) {
        if (g_held[i]) {
            keys[kModifiers[i].side] |= 0x80;
            keys[kModifiers[i].generic] |= 0x80;
        }
    }
    SetKeyboardState(keys);
}

void CHeldModifierKeys::Forget()
{
    for (bool& held : g_held)
        held = false;
}

}  // namespace detail
