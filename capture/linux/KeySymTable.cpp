#include "KeySymTable.h"

#include "KeyCodes.h"

#include <X11/XF86keysym.h>
#include <X11/keysym.h>

#include <array>

namespace qv::KeySymTable {

namespace {

struct Key {
    quint16 keyCode;
    quint32 keysym;
    quint16 evdevCode; // 0: no fixed position
};

// Where two keysyms share a key code, the first row names the key.
constexpr std::array keys{
    Key{0, XK_a, 30},   Key{1, XK_s, 31},   Key{2, XK_d, 32},   Key{3, XK_f, 33},   Key{4, XK_h, 35},
    Key{5, XK_g, 34},   Key{6, XK_z, 44},   Key{7, XK_x, 45},   Key{8, XK_c, 46},   Key{9, XK_v, 47},
    Key{10, XK_less, 86}, Key{11, XK_b, 48}, Key{12, XK_q, 16}, Key{13, XK_w, 17},  Key{14, XK_e, 18},
    Key{15, XK_r, 19},  Key{16, XK_y, 21},  Key{17, XK_t, 20},  Key{18, XK_1, 2},   Key{19, XK_2, 3},
    Key{20, XK_3, 4},   Key{21, XK_4, 5},   Key{22, XK_6, 7},   Key{23, XK_5, 6},   Key{24, XK_equal, 13},
    Key{25, XK_9, 10},  Key{26, XK_7, 8},   Key{27, XK_minus, 12}, Key{28, XK_8, 9}, Key{29, XK_0, 11},
    Key{30, XK_bracketright, 27}, Key{31, XK_o, 24}, Key{32, XK_u, 22}, Key{33, XK_bracketleft, 26},
    Key{34, XK_i, 23},  Key{35, XK_p, 25},  Key{KeyCode::returnKey, XK_Return, 28}, Key{37, XK_l, 38},
    Key{38, XK_j, 36},  Key{39, XK_apostrophe, 40}, Key{40, XK_k, 37}, Key{41, XK_semicolon, 39},
    Key{42, XK_backslash, 43}, Key{43, XK_comma, 51}, Key{44, XK_slash, 53}, Key{45, XK_n, 49},
    Key{46, XK_m, 50},  Key{47, XK_period, 52}, Key{KeyCode::tab, XK_Tab, 15},
    Key{KeyCode::tab, XK_ISO_Left_Tab, 0}, Key{KeyCode::space, XK_space, 57}, Key{50, XK_grave, 41},
    Key{KeyCode::deleteKey, XK_BackSpace, 14}, Key{KeyCode::escape, XK_Escape, 1},
    Key{65, XK_KP_Decimal, 83}, Key{65, XK_KP_Delete, 0}, Key{67, XK_KP_Multiply, 55},
    Key{69, XK_KP_Add, 78}, Key{71, XK_Clear, 0}, Key{72, XF86XK_AudioRaiseVolume, 115},
    Key{73, XF86XK_AudioLowerVolume, 114}, Key{74, XF86XK_AudioMute, 113}, Key{75, XK_KP_Divide, 98},
    Key{KeyCode::keypadEnter, XK_KP_Enter, 96}, Key{78, XK_KP_Subtract, 74}, Key{81, XK_KP_Equal, 117},
    Key{82, XK_KP_0, 82}, Key{82, XK_KP_Insert, 0}, Key{83, XK_KP_1, 79}, Key{83, XK_KP_End, 0},
    Key{84, XK_KP_2, 80}, Key{84, XK_KP_Down, 0}, Key{85, XK_KP_3, 81}, Key{85, XK_KP_Next, 0},
    Key{86, XK_KP_4, 75}, Key{86, XK_KP_Left, 0}, Key{87, XK_KP_5, 76}, Key{87, XK_KP_Begin, 0},
    Key{88, XK_KP_6, 77}, Key{88, XK_KP_Right, 0}, Key{89, XK_KP_7, 71}, Key{89, XK_KP_Home, 0},
    Key{91, XK_KP_8, 72}, Key{91, XK_KP_Up, 0}, Key{92, XK_KP_9, 73}, Key{92, XK_KP_Prior, 0},
    Key{93, XK_yen, 124}, Key{95, XK_KP_Separator, 121}, Key{102, XK_Eisu_toggle, 0},
    Key{104, XK_Hiragana_Katakana, 0}, Key{114, XK_Insert, 110}, Key{114, XK_Help, 0},
    Key{KeyCode::home, XK_Home, 102}, Key{KeyCode::pageUp, XK_Prior, 104},
    Key{KeyCode::forwardDelete, XK_Delete, 111}, Key{KeyCode::end, XK_End, 107},
    Key{KeyCode::pageDown, XK_Next, 109}, Key{KeyCode::leftArrow, XK_Left, 105},
    Key{KeyCode::rightArrow, XK_Right, 106}, Key{KeyCode::downArrow, XK_Down, 108},
    Key{KeyCode::upArrow, XK_Up, 103},
    // F1 to F20.
    Key{KeyCode::functionKeys[0], XK_F1, 59}, Key{KeyCode::functionKeys[1], XK_F2, 60},
    Key{KeyCode::functionKeys[2], XK_F3, 61}, Key{KeyCode::functionKeys[3], XK_F4, 62},
    Key{KeyCode::functionKeys[4], XK_F5, 63}, Key{KeyCode::functionKeys[5], XK_F6, 64},
    Key{KeyCode::functionKeys[6], XK_F7, 65}, Key{KeyCode::functionKeys[7], XK_F8, 66},
    Key{KeyCode::functionKeys[8], XK_F9, 67}, Key{KeyCode::functionKeys[9], XK_F10, 68},
    Key{KeyCode::functionKeys[10], XK_F11, 87}, Key{KeyCode::functionKeys[11], XK_F12, 88},
    Key{KeyCode::functionKeys[12], XK_F13, 183}, Key{KeyCode::functionKeys[13], XK_F14, 184},
    Key{KeyCode::functionKeys[14], XK_F15, 185}, Key{KeyCode::functionKeys[15], XK_F16, 186},
    Key{KeyCode::functionKeys[16], XK_F17, 187}, Key{KeyCode::functionKeys[17], XK_F18, 188},
    Key{KeyCode::functionKeys[18], XK_F19, 189}, Key{KeyCode::functionKeys[19], XK_F20, 190},
};

struct Modifier {
    quint32 keysym;
    quint64 flag;
};

constexpr std::array modifiers{
    Modifier{XK_Control_L, EventFlag::control}, Modifier{XK_Control_R, EventFlag::control},
    Modifier{XK_Alt_L, EventFlag::option},      Modifier{XK_Alt_R, EventFlag::option},
    Modifier{XK_Meta_L, EventFlag::option},     Modifier{XK_Meta_R, EventFlag::option},
    Modifier{XK_Shift_L, EventFlag::shift},     Modifier{XK_Shift_R, EventFlag::shift},
    Modifier{XK_Super_L, EventFlag::command},   Modifier{XK_Super_R, EventFlag::command},
    Modifier{XK_Caps_Lock, EventFlag::capsLock},
};

} // namespace

std::optional<quint16> keyCode(quint32 keysym)
{
    if (keysym >= XK_A && keysym <= XK_Z)
        keysym += XK_a - XK_A;
    for (const Key& key : keys) {
        if (key.keysym == keysym)
            return key.keyCode;
    }
    return std::nullopt;
}

std::optional<quint16> keyCodeAtEvdevPosition(quint32 evdevCode)
{
    if (evdevCode == 0)
        return std::nullopt;
    for (const Key& key : keys) {
        if (key.evdevCode == evdevCode)
            return key.keyCode;
    }
    return std::nullopt;
}

std::optional<quint32> keysym(quint16 keyCode)
{
    for (const Key& key : keys) {
        if (key.keyCode == keyCode)
            return key.keysym;
    }
    return std::nullopt;
}

quint64 modifierFlag(quint32 keysym)
{
    for (const Modifier& modifier : modifiers) {
        if (modifier.keysym == keysym)
            return modifier.flag;
    }
    return 0;
}

} // namespace qv::KeySymTable
