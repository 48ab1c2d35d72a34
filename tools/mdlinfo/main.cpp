// mdlinfo FILE.mdl: tells what a studio model holds and whether the game would load it.
// Exit status: 0 for a valid model, 1 for a model the game would refuse or a file it cannot read
// (the reason on standard error, after "mdlinfo: "), 2 for a wrong command line.
#include "tools/mdlinfo/model_report.h"
#include "tools/text/printable_text.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: mdlinfo FILE.mdl\n");
        return 2;
    }
    const mdlinfo::ModelRead model = mdlinfo::readModelFiles(argv[1]);
    mdlinfo::writeFiles(model, stdout);
    if (const auto problem = mdlinfo::modelProblem(model)) {
        std::printf("verdict: invalid\n");
        std::fflush(stdout);
        // The reason names a file by the path given, which may hold any byte.
        std::fprintf(stderr, "mdlinfo: %s\n", tooltext::printableText(*problem).c_str());
        return 1;
    }
    mdlinfo::writeModel(model, stdout);
    std::printf("verdict: valid\n");
    return 0;
}
