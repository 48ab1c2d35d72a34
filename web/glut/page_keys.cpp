#include "web/glut/page_keys.h"

#include <cstring>

namespace {

struct Named {
    const char* name;
    int special;
    unsigned char ascii;
};

// GLUT's values (freeglut.h): F1..F12 are 1..12, the arrows 100..103, the page keys 104..108.
const Named namedKeys[] = {
    {"F1", 1, 0},          {"F2", 2, 0},         {"F3", 3, 0},           {"F4", 4, 0},
    {"F5", 5, 0},          {"F6", 6, 0},         {"F7", 7, 0},           {"F8", 8, 0},
    {"F9", 9, 0},          {"F10", 10, 0},       {"F11", 11, 0},         {"F12", 12, 0},
    {"ArrowLeft", 100, 0}, {"ArrowUp", 101, 0},  {"ArrowRight", 102, 0}, {"ArrowDown", 103, 0},
    {"PageUp", 104, 0},    {"PageDown", 105, 0}, {"Home", 106, 0},       {"End", 107, 0},
    {"Insert", 108, 0},    {"Escape", 0, 27},    {"Enter", 0, 13},       {"Backspace", 0, 8},
    {"Tab", 0, 9},         {"Delete", 0, 127},
};

} // namespace

PageKey pageKey(const char* key, bool withModifier) {
    PageKey k;
    if (!key || withModifier) return k;
    for (const Named& n : namedKeys) {
        if (std::strcmp(key, n.name) != 0) continue;
        k.special = n.special;
        k.ascii = n.ascii;
        // Reloading (F5), full screen (F11) and the developer tools (F12) stay the browser's too.
        k.keepFromBrowser = !(n.special == 5 || n.special == 11 || n.special == 12);
        return k;
    }
    // A printable character is one byte in UTF-8 only when it is ASCII.
    if (std::strlen(key) == 1 && (unsigned char)key[0] >= 32 && (unsigned char)key[0] < 127) {
        k.ascii = (unsigned char)key[0];
        k.keepFromBrowser = true;
    }
    return k;
}
