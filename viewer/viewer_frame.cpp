/*
 * Prepares a viewer session and then draws it frame by frame. startSession has to run first, on a
 * loaded instance, because drawSessionFrame goes on from the controls, camera, grid and tick it
 * sets. Each frame moves playback on first, then draws the scene and lays the views that are
 * switched on over it.
 */
#include "viewer/viewer_frame.h"

#include "viewer/model_actions.h"
#include "viewer/overlay_draw.h"
#include "viewer/panel_draw.h"

#include <chrono>

namespace viewer {

void startSession(ViewerSession& s, int width, int height, std::uint32_t tick) {
    s.controls = makeControls(s.instance);
    selectSequence(s.controls, s.instance, 0);
    // frameModel passes these angles on to frameBounds, so they have to be set before it is
    // called.
    s.camera.yawDegrees = defaultYaw, s.camera.pitchDegrees = defaultPitch;
    placeGrid(s.settings, worldBounds(restBounds(s.instance)));
    frameModel(s, width, height);
    s.secondStart = tick;
}

void frameModel(ViewerSession& s, int width, int height) {
    const Bounds world = worldBounds(posedBounds(s.instance));
    s.camera = frameBounds(world, s.camera.yawDegrees, s.camera.pitchDegrees,
                           float(width) / float(height > 0 ? height : 1));
}

void drawSessionFrame(ViewerSession& s, int width, int height, std::uint32_t tick) {
    advance(s.controls, s.instance, tick);
    if (s.panels.screenshotPending) { // the view as shown, without anything drawn over it
        // Cleared before drawing, so one request yields one picture; the window's own frame is
        // then drawn afresh below.
        s.panels.screenshotPending = false;
        drawScene(s.instance, s.camera, width, height, s.settings);
        drawSceneMarks(s);
        writeScreenshot(s, width, height);
    }
    // The UV view covers the whole window: the scene under it is not drawn.
    if (!uvViewShown(s)) {
        // Only drawScene is timed; marks, browser and overlay do not count.
        const auto begin = std::chrono::steady_clock::now();
        drawScene(s.instance, s.camera, width, height, s.settings);
        s.stats.drawMilliseconds =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin)
                .count();
        drawSceneMarks(s);
        s.stats.triangles = trianglesDrawn(s.instance);
        if (s.textureBrowser)
            s.texturePage = drawTextureBrowser(textures(s.instance), s.texturePage, width, height);
    }
    drawUvView(s, width, height);
    if (!s.panels.overlayHidden) {
        drawTextLines(
            overlayLines(s.fileName, s.instance, s.controls, s.stats, overlayColumns(width)), width,
            height, false);
        drawPanels(s, width, height);
    }
    if (s.help) drawTextLines(helpLines(), width, height, true);

    ++s.framesThisSecond;
    // Unsigned subtraction keeps the interval right when the tick wraps past zero. Dividing by the
    // real interval allows for a late update: 30 frames in 1200 ms give 25 per second.
    if (tick - s.secondStart >= 1000) {
        s.stats.framesPerSecond = s.framesThisSecond * 1000.0 / double(tick - s.secondStart);
        s.framesThisSecond = 0;
        s.secondStart = tick;
    }
}

} // namespace viewer
