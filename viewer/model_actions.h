// What the window's panel and view keys do to a session: open a model (again, or the folder's
// previous or next one) without losing the one shown when the new one is refused, watch the model's
// files, write a screenshot of the view or the selected texture, and keep the panels' rows in step
// with the model. GL calls only where a texture is freed or the picture is read back.
#pragma once

#include "viewer/viewer_frame.h"

#include <cstdint>
#include <string>

namespace viewer {

// After a model is loaded into the session's instance (the first one included): its textures,
// sequence and bone rows, the files to watch and their stamps. The uploads since the last take
// become the session's textures.
void adoptModelFacts(ViewerSession& session, const std::string& path);

// Loads the model at `path` into a fresh instance. When it is refused, the shown model stays and
// the refusal line becomes the status (and goes to standard output); the watched stamps are
// updated so the same files are not tried again until they change. When it loads, it replaces the
// shown one (whose textures are freed): `keepView` keeps the camera, sequence and frame (a reload),
// otherwise the model is framed afresh (another model). True when it loaded.
bool openModel(ViewerSession& session, const std::string& path, bool keepView, int width,
               int height, std::uint32_t tick);

// Every quarter second: reload when a watched file changed.
void watchModelFiles(ViewerSession& session, int width, int height, std::uint32_t tick);

// The folder's previous (-1) or next (+1) main model file.
void stepModel(ViewerSession& session, int step, int width, int height, std::uint32_t tick);

// "<model>-<sequence>-<frame>.png": the model file's name without ".mdl", the sequence's name made
// safe for a file name, the frame as the overlay shows it without a trailing ".0".
std::string screenshotName(const std::string& fileName, const std::string& sequenceName,
                           float frame);

// Reads the back buffer (the frame just drawn without the overlay) into the screenshot's file in
// the working folder; the path or the failure becomes the status and goes to standard output.
void writeScreenshot(ViewerSession& session, int width, int height);

// Writes the UV view's texture (or the first of the skin family with the view closed) at its
// stored size as "<model>-<index>-<name>.png" in the working folder.
void exportSelectedTexture(ViewerSession& session);

// Sets the status line and prints it.
void report(ViewerSession& session, const std::string& line, bool refusal);

} // namespace viewer
