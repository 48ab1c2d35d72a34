// Where the cells and labels of a picture made without a display go. A shot is one cell; a sheet of
// one sequence spreads its frames over the smallest square grid that holds them; a sheet of every
// sequence gives each sequence one row under a band naming it. Pure arithmetic on the model's
// sequence facts, so the layout is tested without drawing.
#pragma once

#include "viewer/model_survey.h"

#include <string>
#include <vector>

namespace viewer {

struct SheetCell {
    int sequence = 0;
    float frame = 0;
    int left = 0, top = 0; // in picture pixels, rows counted from the top
};
struct SheetLabel {
    std::string text;
    int left = 0, top = 0;
};
struct SheetLayout {
    int width = 0, height = 0;
    int cellWidth = 0, cellHeight = 0;
    int labelScale = 1; // pixel size of the label font's dots
    std::vector<SheetCell> cells;
    std::vector<SheetLabel> rowLabels; // all-sequence sheets only
};

// The label font's dot size for cells of this size: 1 up to 255 pixels, then one more a 128.
int labelScaleFor(int cellWidth, int cellHeight);
// Height of the band above each row of an all-sequence sheet.
int rowBandHeight(int labelScale);

// "3 walk (31 frames)": the row label of sequence `index`.
std::string rowLabel(int index, const SequenceFacts& sequence);

SheetLayout shotLayout(int sequence, float frame, int width, int height);
SheetLayout sequenceSheetLayout(const std::vector<SequenceFacts>& list, int sequence, int frames,
                                int cellWidth, int cellHeight);
SheetLayout allSequencesLayout(const std::vector<SequenceFacts>& list, int frames, int cellWidth,
                               int cellHeight);

} // namespace viewer
