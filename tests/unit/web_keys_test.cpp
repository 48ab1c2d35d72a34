// The browser's key names the page's GLUT hands to the games, against freeglut's key values.
#include "web/glut/page_keys.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

namespace {

TEST(WebKeys, BrowserKeysBecomeGlutKeys) {
    const struct {
        const char* key;
        bool modifier;
        int special;
        unsigned char ascii;
        bool kept;
    } cases[] = {
        {"ArrowUp", false, GLUT_KEY_UP, 0, true},
        {"ArrowDown", false, GLUT_KEY_DOWN, 0, true},
        {"ArrowLeft", false, GLUT_KEY_LEFT, 0, true},
        {"ArrowRight", false, GLUT_KEY_RIGHT, 0, true},
        {"PageUp", false, GLUT_KEY_PAGE_UP, 0, true},
        {"PageDown", false, GLUT_KEY_PAGE_DOWN, 0, true},
        {"Home", false, GLUT_KEY_HOME, 0, true},
        {"End", false, GLUT_KEY_END, 0, true},
        {"Insert", false, GLUT_KEY_INSERT, 0, true},
        {"F1", false, GLUT_KEY_F1, 0, true},
        {"F2", false, GLUT_KEY_F2, 0, true},
        {"F10", false, GLUT_KEY_F10, 0, true},
        // Reload, full screen and the developer tools reach the game and stay the browser's too.
        {"F5", false, GLUT_KEY_F5, 0, false},
        {"F11", false, GLUT_KEY_F11, 0, false},
        {"F12", false, GLUT_KEY_F12, 0, false},
        {"Escape", false, 0, 27, true},
        {"Enter", false, 0, 13, true},
        {"Backspace", false, 0, 8, true},
        {"Tab", false, 0, 9, true},
        {"Delete", false, 0, 127, true},
        {"w", false, 0, 'w', true},
        {"W", false, 0, 'W', true},
        {" ", false, 0, ' ', true},
        {"~", false, 0, '~', true},
        // With Ctrl, Alt or Meta a key is the browser's (copy, reload, ...).
        {"w", true, 0, 0, false},
        {"ArrowUp", true, 0, 0, false},
        // Keys with no GLUT meaning: modifiers alone, non-ASCII characters, dead keys.
        {"Shift", false, 0, 0, false},
        {"é", false, 0, 0, false},
        {"Dead", false, 0, 0, false},
        {"", false, 0, 0, false},
    };
    for (const auto& c : cases) {
        const PageKey k = pageKey(c.key, c.modifier);
        EXPECT_EQ(k.special, c.special) << c.key;
        EXPECT_EQ(k.ascii, c.ascii) << c.key;
        EXPECT_EQ(k.keepFromBrowser, c.kept) << c.key;
    }
    EXPECT_EQ(pageKey(nullptr, false).special, 0);
}

} // namespace
