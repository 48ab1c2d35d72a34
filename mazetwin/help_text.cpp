// The exact console texts of mazetwin. The help text describes the keys loosely (it names f,F for
// fill, while S fills); the key handlers, not this text, decide what a key does.
#include "mazetwin/help_text.h"

#include <cstdio>

namespace {
constexpr const char* helpTexts[] = {
    "\n\nDesenho de um quadrado\n",
    "h,H - Ajuda \n",
    "******* Diversos ******* \n",
    "l,L - Alterna o calculo luz entre Z e eye (GL_LIGHT_MODEL_LOCAL_VIEWER)\n",
    "w,W - Wireframe \n",
    "f,F - Fill \n",
    "******* Movimento ******* \n",
    "up  - Acelera \n",
    "down- Trava \n",
    "left- Vira rodas para a direita\n",
    "righ- Vira rodas para a esquerda\n",
    "******* Camara ******* \n",
    "F1 - Alterna camara da janela da Esquerda \n",
    "F2 - Alterna camara da janela da Direita \n",
    "PAGE_UP, PAGE_DOWN - Altera abertura da camara \n",
    "botao esquerdo + movimento na Janela da Direita altera o olhar \n",
    "ESC - Sair\n",
};
static_assert(sizeof(helpTexts) / sizeof(helpTexts[0]) == 17);
} // namespace

void printStartBanner() {
    std::printf("%s", " makefile MAKEFILE Makefile MakeFile ");
    std::fflush(stdout);
}

void printHelp() {
    // The texts hold no conversion specifications, but they go out through "%s" all the same.
    for (const char* text : helpTexts) std::printf("%s", text);
    std::fflush(stdout);
}
