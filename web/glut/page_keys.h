// Which GLUT key a browser key (KeyboardEvent.key) is: a special key (arrows, page keys, F1..F12),
// an ASCII key, or none. Pure, so it is tested without a browser.
#pragma once

struct PageKey {
    int special = 0;              // GLUT_KEY_..., or 0
    unsigned char ascii = 0;      // the character, or 0
    bool keepFromBrowser = false; // the page keeps the key from the browser (no scrolling, no find)
};

// `withModifier`: Ctrl, Alt or Meta is held; such keys are the browser's (copy, reload, ...).
PageKey pageKey(const char* key, bool withModifier);
