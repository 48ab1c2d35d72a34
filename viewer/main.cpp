// mdlview [MODEL.mdl]: looks at a studio model in a window; with --shot or --sheet, makes a PNG of
// it without any display. Exit status: 0 done (Esc or closing the window included), 1 a model the
// loader refuses (its line on stderr after "mdlview: ") or a picture that could not be written, 2 a
// wrong command line or options the model does not have.
#include "studio/model_files.h"
#include "viewer/offscreen_pictures.h"
#include "viewer/viewer_options.h"
#include "viewer/window_viewer.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const viewer::ParsedOptions parsed = viewer::parseOptions(args);
    if (parsed.help) {
        std::fputs(viewer::usageText().c_str(), stdout);
        return 0;
    }
    if (!parsed.options) {
        std::fprintf(stderr, "mdlview: %s\n%s", parsed.error.c_str(), viewer::usageText().c_str());
        return 2;
    }
    // Console lines reach a pipe when they happen; the loader's failures are errors, on stderr.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    setLoadFailureStream(stderr, "mdlview: ");
    const viewer::Options& options = *parsed.options;
    if (options.mode != viewer::Mode::interactive) return viewer::makePicture(options);
    viewer::runWindowViewer(argv[0], options.model);
}
