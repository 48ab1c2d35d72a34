// mazetwin's console: the first line before the toolkit starts, the help text at start and on H,
// and silence while the character walks, turns and bumps into a wall.
#include "scratch.h"
#include "twin_session.h"

#include <filesystem>

using namespace twintest;

namespace {

const std::string banner = " makefile MAKEFILE Makefile MakeFile ";
const std::string help = "\n\nDesenho de um quadrado\n"
                         "h,H - Ajuda \n"
                         "******* Diversos ******* \n"
                         "l,L - Alterna o calculo luz entre Z e eye (GL_LIGHT_MODEL_LOCAL_VIEWER)\n"
                         "w,W - Wireframe \n"
                         "f,F - Fill \n"
                         "******* Movimento ******* \n"
                         "up  - Acelera \n"
                         "down- Trava \n"
                         "left- Vira rodas para a direita\n"
                         "righ- Vira rodas para a esquerda\n"
                         "******* Camara ******* \n"
                         "F1 - Alterna camara da janela da Esquerda \n"
                         "F2 - Alterna camara da janela da Direita \n"
                         "PAGE_UP, PAGE_DOWN - Altera abertura da camara \n"
                         "botao esquerdo + movimento na Janela da Direita altera o olhar \n"
                         "ESC - Sair\n";

void hold(TwinSession& s, const std::string& key, std::chrono::milliseconds time) {
    s.display().keyDown(s.perspective(), key);
    std::this_thread::sleep_for(time);
    s.display().keyUp(s.perspective(), key);
}

TEST(MazetwinConsole, PrintsBannerAndHelpThenHelpOnHAndNothingWhileMoving) {
    TwinSession s;
    ASSERT_TRUE(s.ok()) << s.diagnostics();
    ASSERT_TRUE(s.game().waitForOutput("ESC - Sair\n", 10s));
    EXPECT_EQ(s.game().output(), banner + help);

    // H and h, from any window.
    std::string expected = banner + help;
    for (auto [window, key] : {std::pair{s.overview(), "h"}, {s.mainWindow(), "H"}}) {
        s.display().keyTap(window, key);
        expected += help;
        EXPECT_TRUE(s.game().waitForOutput(expected, 5s)) << key;
        EXPECT_EQ(s.game().output(), expected);
    }

    // Walk forward, turn left by about 90 degrees (three timer chains: about 150 per second), and
    // walk on into the wall cells ahead, where the character bumps and stays.
    hold(s, "Up", 1000ms);
    hold(s, "Left", 600ms);
    s.display().keyDown(s.perspective(), "Up");
    std::this_thread::sleep_for(4000ms);
    // Standing at the wall: the overview, which follows the character, no longer scrolls. On a
    // loaded machine the timers fire late and the walk takes longer, so the shots are repeated
    // for a while; a character that walked through the wall would keep the overview scrolling.
    Picture previous = s.shot("at-wall-0");
    int changed = 0;
    for (int shot = 1; shot <= 20; ++shot) {
        std::this_thread::sleep_for(400ms);
        Picture next = s.shot("at-wall-" + std::to_string(shot));
        changed = changedPixels(previous, next, overviewRect);
        if (changed < 200) break;
        previous = std::move(next);
    }
    s.display().keyUp(s.perspective(), "Up");
    EXPECT_LT(changed, 200);

    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(s.game().output(), expected);
}

// A missing file ends the program during the overview's set-up, after the main window opened and
// the help text went out, with the loader's own line.
TEST(MazetwinConsole, MissingFilesEndTheStartAfterTheHelpText) {
    namespace fs = std::filesystem;
    const struct {
        const char* missing;
        const char* line;
    } cases[] = {
        {"Chao.jpg", "Textura Chao.jpg not Found\n"},
        {"homer.mdl", "unable to open homer.mdl\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.missing);
        ScratchDir dir("mazetwin", ScratchDir::Contents::runFolder);
        fs::remove(dir.file(c.missing));
        VirtualDisplay display;
        ASSERT_TRUE(display.ok());
        ChildProcess game({QUORVEL_BIN_DIR "/mazetwin"}, dir.path(), display.env());
        const ExitResult r = game.wait(20s);
        EXPECT_TRUE(r.exited);
        EXPECT_NE(r.status, 0);
        EXPECT_EQ(game.output(), banner + help + c.line);
    }
}

} // namespace
