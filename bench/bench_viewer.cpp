// mdlview's frame on a real GL context (the virtual display bench/run.sh starts; Mesa's llvmpipe
// there) at the viewer's 1024x768: a model at the format's capacities (viewer_model.h: 128 bones,
// 4 x 2048 vertices, four blend sets) playing in the viewer's own frame routine with the grid and
// the overlay, against a bare clear-and-swap of the same window. glFinish after every frame, so the
// time covers the rendering and not only its submission. The figure must stay within a 60 frames a
// second budget as well, and so must the same frame with every overlay and panel shown (lists,
// selected bone, normals, skeleton, light arrow, texture browser, UV view, help). Beside them, the
// reload of the default character the window does when its files change, against a 50 ms budget.
#include "comparison_reporter.h"
#include "summary_table.h"
#include "viewer_model.h"
#include "window_baseline.h"

#include "studio/model_files.h"
#include "studio/texture_upload.h"
#include "studio/tick_clock.h"
#include "viewer/model_actions.h"
#include "viewer/texture_export.h"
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
    viewer::rememberTextureUploads(); // the UV view shows the stored textures
    const mdl::ModelFiles files = mdl::writeModel(viewerHeavyModel());
    if (loadModelFromBytes(session->instance, files.main, files.texture, files.groups,
                           currentTextureUploader())) {
        std::fprintf(stderr, "bench_viewer: the heavy model was refused\n");
        std::exit(1);
    }
    viewer::startSession(*session, viewer::windowWidth, viewer::windowHeight, tick);
    viewer::adoptModelFacts(*session, "heavy.mdl");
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

// Every overlay and panel at once, on the same model and window.
void viewerFrameAllPanels(benchmark::State& state) {
    viewer::ViewerSession& s = *session;
    viewer::PanelState& in = s.panels;
    s.help = s.textureBrowser = s.settings.skeleton = true;
    in.sequenceList = in.boneList = in.normals = true;
    in.selectedBone = 5;
    in.uvTexture = 0;
    in.light = {45, 30};
    viewer::setLight(in.light);
    for (auto _ : state) {
        tick += frameTick;
        viewer::drawSessionFrame(s, viewer::windowWidth, viewer::windowHeight, tick);
        glutSwapBuffers();
        glFinish();
    }
    s.help = s.textureBrowser = s.settings.skeleton = false;
    in.sequenceList = in.boneList = in.normals = false;
    in.selectedBone = in.uvTexture = -1;
    in.light = viewer::overheadLight;
    viewer::setLight(in.light);
}

// What R (or a changed file) does with the default character: read, validate, upload, replace.
void reloadDefaultCharacter(benchmark::State& state) {
    static viewer::ViewerSession* homer = nullptr;
    const std::string path = QUORVEL_RUN_DIR "/homer.mdl";
    if (!homer) {
        homer = new viewer::ViewerSession;
        initModelInstance(path.c_str(), homer->instance);
        viewer::startSession(*homer, viewer::windowWidth, viewer::windowHeight, tick);
        viewer::adoptModelFacts(*homer, path);
    }
    for (auto _ : state)
        if (!viewer::openModel(*homer, path, true, viewer::windowWidth, viewer::windowHeight, tick))
            state.SkipWithError("the default character was refused");
}

// The ratio to the frame budget of 60 frames a second, from the median wall time per frame.
class BudgetReporter : public ComparisonReporter {
  public:
    using ComparisonReporter::ComparisonReporter;
    void ReportRuns(const std::vector<Run>& runs) override {
        ComparisonReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0) {
                const double each = r.real_accumulated_time * 1e9 / double(r.iterations);
                if (r.run_name.function_name == "viewerFrame") frames.push_back(each);
                if (r.run_name.function_name == "viewerFrameAllPanels") panels.push_back(each);
                if (r.run_name.function_name == "reloadDefaultCharacter") reloads.push_back(each);
            }
    }
    void Finalize() override {
        ComparisonReporter::Finalize();
        const double frame = median(frames), budget = 1e9 / 60.0;
        reportComparison("mdlview frame, heavy model, 60 fps budget", formatDuration(frame),
                         formatDuration(budget), frame / budget, 1.0);
        const double all = median(panels);
        reportComparison("mdlview frame, every panel shown, 60 fps budget", formatDuration(all),
                         formatDuration(budget), all / budget, 1.0);
        const double reload = median(reloads), reloadBudget = 50e6;
        reportComparison("mdlview reload, default character, 50 ms budget", formatDuration(reload),
                         formatDuration(reloadBudget), reload / reloadBudget, 1.0);
    }
    std::vector<double> frames, panels, reloads;
};

// What the speed readout promises, on the real clock at whatever rate this heavy model lets the
// window run: at speed 8x, the frames played against 8 x the sequence's rate x the seconds passed.
void checkPlaybackSpeed() {
    viewer::ViewerSession& s = *session;
    viewer::selectSequence(s.controls, s.instance, 0);
    for (int i = 0; i < 3; ++i) viewer::changeSpeed(s.controls, +1);
    s.controls.playback.started = false;
    // A slow rate, so one window frame never plays a whole loop of the six frames and the frames
    // played can be counted from the frame positions.
    auto* sequence =
        recordAt<SequenceRecord>(s.instance.modelData, s.instance.header().sequenceOffset);
    sequence->framesPerSecond = 2.0f;
    s.controls.sequences[0].framesPerSecond = 2.0f;
    const viewer::SequenceFacts& facts = s.controls.sequences[0];
    const double loop = double(viewer::lastFrame(facts));
    std::uint32_t start = currentTick(), now = start;
    viewer::drawSessionFrame(s, viewer::windowWidth, viewer::windowHeight, now);
    double played = 0;
    int shown = 0;
    while (now - start < 3000) {
        const float before = s.instance.frame;
        now = currentTick();
        viewer::drawSessionFrame(s, viewer::windowWidth, viewer::windowHeight, now);
        glutSwapBuffers();
        glFinish();
        double step = double(s.instance.frame) - before;
        if (step < 0) step += loop; // a step is shorter than one loop at these rates
        played += step;
        ++shown;
    }
    const double seconds = (now - start) / 1000.0;
    const double expected = double(s.controls.playback.speed) * facts.framesPerSecond * seconds;
    std::printf("playback at speed %gx, %.1f frames a second shown: %.1f frames in %.2f s, %.1f "
                "expected (%.3fx)\n",
                double(s.controls.playback.speed), shown / seconds, played, seconds, expected,
                played / expected);
}

} // namespace

BENCHMARK(viewerFrame)->Iterations(framesPerRun)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(viewerFrameAllPanels)
    ->Iterations(framesPerRun)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(clearAndSwap)->Iterations(framesPerRun)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(reloadDefaultCharacter)->Iterations(40)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    openViewer(argc, argv);
    benchmark::Initialize(&argc, argv);
    BudgetReporter reporter({{"mdlview frame, heavy model, 1024x768", "viewerFrame", "clearAndSwap",
                              0, BenchClock::wall},
                             {"mdlview frame, every panel shown, 1024x768", "viewerFrameAllPanels",
                              "clearAndSwap", 0, BenchClock::wall}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    checkPlaybackSpeed();
    return 0;
}
