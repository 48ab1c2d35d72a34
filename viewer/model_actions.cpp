#include "viewer/model_actions.h"

#include "pictures/png_writer.h"
#include "viewer/model_survey.h"
#include "viewer/overlay_text.h"

#include <GL/freeglut.h>

#include <cctype>
#include <cstdio>
#include <filesystem>

namespace viewer {

namespace fs = std::filesystem;

void report(ViewerSession& s, const std::string& line, bool refusal) {
    s.panels.status = line;
    s.panels.statusIsRefusal = refusal;
    std::printf("%s\n", line.c_str());
    // Flushed per line, so a program reading through a pipe sees it at once.
    std::fflush(stdout);
}

void adoptModelFacts(ViewerSession& s, const std::string& path) {
    PanelState& in = s.panels;
    in.modelPath = path;
    // The cached pairs and UV lines hold indices and coordinates of the previous model, so they
    // must go before anything draws from them.
    in.normalPairs.clear();
    in.uvLines = {};
    in.textures = takeStoredTextures();
    in.sequenceRows = sequenceRows(s.instance, s.fileName);
    in.boneRows = boneRows(s.instance);
    // A selection survives a reload while its index still exists: bone 12 of a model that now has
    // 10 bones becomes -1. A UV texture out of range falls back to 0 instead, and -1 stays -1.
    if (in.selectedBone >= int(in.boneRows.size())) in.selectedBone = -1;
    if (in.uvTexture >= int(in.textures.size())) in.uvTexture = in.textures.empty() ? -1 : 0;
    in.watched = modelFilePaths(path, s.instance);
    in.stamps = stampFiles(in.watched);
}

bool openModel(ViewerSession& s, const std::string& path, bool keepView, int width, int height,
               std::uint32_t tick) {
    // Loading into a local leaves the session's instance untouched on the refusal path.
    ModelInstance fresh;
    takeStoredTextures(); // nothing of an earlier attempt mixes with this one
    const std::string refused = loadModelQuietly(path, fresh);
    if (!refused.empty()) {
        takeStoredTextures();
        // The files as they are now: the next change to them is tried again.
        s.panels.stamps = stampFiles(s.panels.watched);
        report(s, refused, true);
        return false;
    }
    // Must come before the move below: the GL names are read from the old model's own data, which
    // the move replaces.
    for (const TextureFacts& t : textures(s.instance)) {
        const GLuint name = t.glName;
        glDeleteTextures(1, &name);
    }
    const int sequence = s.instance.sequenceIndex;
    const float frame = s.instance.frame;
    const OrbitCamera camera = s.camera;
    const Playback playback = s.controls.playback;
    s.instance = std::move(fresh);
    s.fileName = fs::path(path).filename().string();
    startSession(s, width, height, tick);
    s.controls.playback = playback;
    if (keepView) {
        s.camera = camera;
        // The file may have changed, so the old sequence is taken up only if its number still
        // exists. The frame is put back after the selection, and only within the new length: frame
        // 25.5 is dropped when the sequence now has 20 frames, whose last is 19.
        if (sequence < s.instance.header().sequenceCount) {
            selectSequence(s.controls, s.instance, sequence);
            const SequenceFacts& facts = s.controls.sequences[std::size_t(sequence)];
            if (frame <= lastFrame(facts)) s.instance.frame = frame;
        }
    }
    adoptModelFacts(s, path);
    if (glutGetWindow() != 0) glutSetWindowTitle(("mdlview: " + s.fileName).c_str());
    report(s, (keepView ? "reloaded " : "opened ") + path, false);
    return true;
}

void watchModelFiles(ViewerSession& s, int width, int height, std::uint32_t tick) {
    // Unsigned subtraction stays right when the tick counter wraps: from 4294967200 to 200 is 296
    // milliseconds, so the check runs.
    if (tick - s.panels.lastWatch < 250) return;
    s.panels.lastWatch = tick;
    const std::vector<FileStamp> now = stampFiles(s.panels.watched);
    if (!filesChanged(s.panels.stamps, now)) return;
    s.panels.stamps = now;
    // The path passed here is a reference into s.panels itself, so openModel must not clear
    // modelPath while it still uses path.
    openModel(s, s.panels.modelPath, true, width, height, tick);
}

void stepModel(ViewerSession& s, int step, int width, int height, std::uint32_t tick) {
    const std::vector<std::string> list = mainModelsBeside(s.panels.modelPath);
    const std::string next = neighbourModel(list, s.panels.modelPath, step);
    if (next == s.panels.modelPath || list.size() < 2) {
        report(s, "no other model in the folder", false);
        return;
    }
    openModel(s, next, false, width, height, tick);
}

std::string screenshotName(const std::string& fileName, const std::string& sequenceName,
                           float frame) {
    std::string stem = fileName;
    if (stem.size() > 4) {
        std::string extension = stem.substr(stem.size() - 4);
        for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (extension == ".mdl") stem.resize(stem.size() - 4);
    }
    // The frame as the overlay shows it, so the name says what the picture shows ("1" for a frame
    // shown as 1.0, "12.7" between frames).
    std::string shown = frameShown(std::max(frame, 0.0f));
    if (shown.size() > 2 && shown.compare(shown.size() - 2, 2, ".0") == 0)
        shown.resize(shown.size() - 2);
    return stem + "-" + safeFileName(sequenceName) + "-" + shown + ".png";
}

void writeScreenshot(ViewerSession& s, int width, int height) {
    const SequenceFacts& facts = s.controls.sequences[std::size_t(s.instance.sequenceIndex)];
    const std::string name = screenshotName(s.fileName, facts.name, s.instance.frame);
    std::vector<std::uint8_t> pixels(std::size_t(width) * std::size_t(height) * 3);
    // The default alignment of 4 would pad rows: at width 101 a row is 303 bytes and would take
    // 304, overrunning the tightly sized buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    std::string error;
    if (pictures::writePng(name, {pixels.data(), width, height, 3, true}, &error))
        report(s, "screenshot " + name, false);
    else
        report(s, "screenshot not written: " + error, true);
}

void exportSelectedTexture(ViewerSession& s) {
    const PanelState& in = s.panels;
    int index = in.uvTexture;
    if (index < 0) {
        const std::vector<int> family = skinFamilyTextures(s.instance, s.instance.skinFamily);
        index = family.empty() ? -1 : family.front();
    }
    // Covers both an empty skin family, which leaves -1, and a family entry beyond the stored
    // textures.
    if (index < 0 || index >= int(in.textures.size())) {
        report(s, "no texture to export", true);
        return;
    }
    const StoredTexture& t = in.textures[std::size_t(index)];
    std::string stem = s.fileName;
    if (stem.size() > 4) stem.resize(stem.size() - 4);
    const std::string name = stem + "-" + texturePngName(t);
    std::string error;
    if (pictures::writePng(name, texturePicture(t), &error))
        report(s, "texture " + name, false);
    else
        report(s, "texture not written: " + error, true);
}

} // namespace viewer
