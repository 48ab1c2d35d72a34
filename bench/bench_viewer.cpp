// mdlview's frame on a real GL context (the virtual display bench/run.sh starts; Mesa's llvmpipe
// there) at the viewer's 1024x768: a model at the format's capacities (viewer_model.h: 128 bones,
// 4 x 2048 vertices, four blend sets) playing in the viewer's own frame routine with the grid and
// the overlay, against a bare clear-and-swap of the same window. glFinish after every frame, so the
// time covers the rendering and not only its submission. The figure must stay within a 60 frames a
// second budget as well.
#include "comparison_reporter.h"
#include "summary_table.h"
#include "viewer_model.h"
#include "window_baseline.h"

#include "studio/model_files.h"
#include "studio/texture_upload.h"
#include "viewer/viewer_frame.h"
#include "viewer/window_viewer.h"

#include <GL/freeglut.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int framesPerRun = 200;
constexpr std::uint32_t frameTick = 16; // milliseconds of playback per frame: about 60 a second

viewer::ViewerSession* session = nullptr;
std::uint32_t tick = 1000;

void openViewer(int& argc, char** argv) {
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(viewer::windowWidth, viewer::windowHeight);
    if (glutCreateWindow("mdlview: heavy.mdl") == 0) std::exit(1);
    viewer::prepareViewerContext();
    session = new viewer::ViewerSession;
    session->fileName = "heavy.mdl";
    const mdl::ModelFiles files = mdl::writeModel(viewerHeavyModel());
    if (loadModelFromBytes(session->instance, files.main, files.texture, files.groups,
                           currentTextureUploader())) {
        std::fprintf(stderr, "bench_viewer: the heavy model was refused\n");
        std::exit(1);
    }
    viewer::startSession(*session, viewer::windowWidth, viewer::windowHeight, tick);
    glutDisplayFunc([] {});
    for (int i = 0; i < 20; ++i) glutMainLoopEvent();
}

void viewerFrame(benchmark::State& state) {
    for (auto _ : state) {
        tick += frameTick;
        viewer::drawSessionFrame(*session, viewer::windowWidth, viewer::windowHeight, tick);
        glutSwapBuffers();
        glFinish();
    }
}

// The ratio to the frame budget of 60 frames a second, from the median wall time per frame.
class BudgetReporter : public ComparisonReporter {
  public:
    using ComparisonReporter::ComparisonReporter;
    void ReportRuns(const std::vector<Run>& runs) override {
        ComparisonReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0 &&
                r.run_name.function_name == "viewerFrame")
                frames.push_back(r.real_accumulated_time * 1e9 / double(r.iterations));
    }
    void Finalize() override {
        ComparisonReporter::Finalize();
        const double frame = median(frames), budget = 1e9 / 60.0;
        reportComparison("mdlview frame, heavy model, 60 fps budget", formatDuration(frame),
                         formatDuration(budget), frame / budget, 1.0);
    }
    std::vector<double> frames;
};

} // namespace

BENCHMARK(viewerFrame)->Iterations(framesPerRun)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(clearAndSwap)->Iterations(framesPerRun)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    openViewer(argc, argv);
    benchmark::Initialize(&argc, argv);
    BudgetReporter reporter({{"mdlview frame, heavy model, 1024x768", "viewerFrame", "clearAndSwap",
                              0, BenchClock::wall}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
