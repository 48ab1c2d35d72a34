/*
 * Turns key presses into changes of the session's panel state, its light, its current sequence,
 * its camera view or the loaded model. Both key handlers answer true for a key they used and false
 * for one the caller may still handle. An open sequence list gets the first look at ordinary keys,
 * and held Shift turns the arrows into light controls. The light is kept twice, in the panel state
 * and in the renderer's direction, so code here that changes the first then calls setLight.
 */
#include "viewer/panel_keys.h"

#include "viewer/model_actions.h"
#include "viewer/view_presets.h"

#include <GL/freeglut.h>

#include <cctype>

namespace viewer {

namespace {

void jumpToSequence(ViewerSession& s, int n) {
    selectSequence(s.controls, s.instance, n);
}

void showView(ViewerSession& s, View view, int width, int height) {
    applyView(s.camera, view);
    frameModel(s, width, height);
}

} // namespace

bool panelKey(ViewerSession& s, unsigned char key, int width, int height, std::uint32_t tick) {
    PanelState& in = s.panels;
    // While the sequence list is open, digits type a sequence number and Enter jumps to it.
    if (in.sequenceList) {
        // A digit is used up even when the entry is full, so it never falls through to another
        // key's action while the list is open.
        if (typeDigit(in.typed, char(key))) return true;
        if (key == 8 || key == 127) {
            eraseDigit(in.typed);
            return true;
        }
        // Enter with nothing typed is not taken here; it drops to the switch, matches no case and
        // is left to the caller.
        if (key == 13 && !in.typed.digits.empty()) {
            // Copied first because enterNumber clears the entry whether or not the number is
            // accepted, and the refusal message needs the text.
            const std::string typed = in.typed.digits;
            if (const auto n = enterNumber(in.typed, int(in.sequenceRows.size())))
                jumpToSequence(s, *n);
            else
                report(s, "no sequence " + typed, true);
            return true;
        }
    }
    // Letters work in either case. The key is an unsigned char, which keeps it in the range
    // std::toupper accepts.
    switch (std::toupper(key)) {
    case 'L':
        in.sequenceList = !in.sequenceList;
        // Cleared on opening and on closing, so a half-typed number doesn't come back with the
        // list.
        in.typed.digits.clear();
        return true;
    case 'J':
        in.boneList = !in.boneList;
        // Opening the list with nothing selected picks the first bone; a model without bones stays
        // at -1, and closing the list keeps the selection.
        if (in.boneList && in.selectedBone < 0 && !in.boneRows.empty()) in.selectedBone = 0;
        return true;
    case '<':
        in.selectedBone = stepBone(in.selectedBone, int(in.boneRows.size()), -1);
        return true;
    case '>':
        in.selectedBone = stepBone(in.selectedBone, int(in.boneRows.size()), +1);
        return true;
    case 'N':
        in.normals = !in.normals;
        return true;
    case 'O':
        in.overlayHidden = !in.overlayHidden;
        return true;
    case 'P':
        in.screenshotPending = true;
        return true;
    case 'U':
        // Each press shows the next texture; after the last the view closes.
        in.uvTexture = in.uvTexture + 1 < int(in.textures.size()) ? in.uvTexture + 1 : -1;
        return true;
    case 'E':
        exportSelectedTexture(s);
        return true;
    case 'D':
        in.background = (in.background + 1) % int(backgrounds.size());
        // Copied into the scene settings because the scene is cleared with those, not with the
        // index.
        for (int k = 0; k < 3; ++k)
            s.settings.background[k] = backgrounds[std::size_t(in.background)][std::size_t(k)];
        return true;
    case 'X':
        in.light = overheadLight;
        setLight(in.light);
        return true;
    case 'R':
        openModel(s, in.modelPath, true, width, height, tick);
        return true;
    case '[':
        stepModel(s, -1, width, height, tick);
        return true;
    case ']':
        stepModel(s, +1, width, height, tick);
        return true;
    default:
        return false;
    }
}

bool panelSpecialKey(ViewerSession& s, int key, int modifiers, int width, int height) {
    PanelState& in = s.panels;
    const int count = int(in.sequenceRows.size());
    const int current = s.instance.sequenceIndex;
    // One key arrives per call, so only one of yaw and pitch becomes nonzero. Shift with another
    // key, such as Home, goes on to the switch and acts as it does without Shift.
    if (modifiers & GLUT_ACTIVE_SHIFT) {
        float yaw = 0, pitch = 0;
        if (key == GLUT_KEY_LEFT) yaw = -lightKeyStep;
        if (key == GLUT_KEY_RIGHT) yaw = lightKeyStep;
        if (key == GLUT_KEY_UP) pitch = lightKeyStep;
        if (key == GLUT_KEY_DOWN) pitch = -lightKeyStep;
        if (yaw != 0 || pitch != 0) {
            turnLight(in.light, yaw, pitch);
            setLight(in.light);
            return true;
        }
    }
    // With the texture browser open the page keys turn its pages (window_viewer.cpp).
    if (s.textureBrowser && (key == GLUT_KEY_PAGE_UP || key == GLUT_KEY_PAGE_DOWN)) return false;
    switch (key) {
    case GLUT_KEY_PAGE_UP:
        jumpToSequence(s, stepWithinList(current, count, -sequencePage));
        return true;
    case GLUT_KEY_PAGE_DOWN:
        jumpToSequence(s, stepWithinList(current, count, sequencePage));
        return true;
    case GLUT_KEY_HOME:
        jumpToSequence(s, 0);
        return true;
    case GLUT_KEY_END:
        jumpToSequence(s, count - 1);
        return true;
    case GLUT_KEY_F1:
        showView(s, View::front, width, height);
        return true;
    case GLUT_KEY_F2:
        showView(s, View::side, width, height);
        return true;
    case GLUT_KEY_F3:
        showView(s, View::top, width, height);
        return true;
    case GLUT_KEY_F4:
        showView(s, View::reset, width, height);
        return true;
    default:
        return false;
    }
}

// Half a degree per unit of drag: dx = 40 asks for 20 degrees of yaw. dy is negated, so a positive
// dy asks for a lower pitch.
void dragLight(ViewerSession& s, float dx, float dy) {
    turnLight(s.panels.light, dx * 0.5f, -dy * 0.5f);
    setLight(s.panels.light);
}

} // namespace viewer
