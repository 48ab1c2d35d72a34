/*
 * Works out where everything in a picture goes before anything is drawn. Each layout function
 * fills a SheetLayout with the picture size, the label dot size and one cell per frame, giving the
 * cell's top-left corner in picture pixels. The two sheet layouts take their frame numbers from
 * sheetFrames and read `frames` entries of its result.
 */
#include "viewer/sheet_layout.h"

#include "viewer/label_font.h"
#include "viewer/viewer_options.h"

#include <algorithm>

namespace viewer {

// The smaller side decides, so a wide, low cell gets small text. 300x200 gives 200 / 128 = 1 and
// 256x256 gives 2; below 128 the division gives 0 and is lifted to 1.
int labelScaleFor(int cellWidth, int cellHeight) {
    return std::max(1, std::min(cellWidth, cellHeight) / 128);
}

int rowBandHeight(int labelScale) {
    // The label's backing box (glyphs and two dots of padding above and below) and a dot of
    // margin on each side.
    return (glyphHeight + 6) * labelScale;
}

std::string rowLabel(int index, const SequenceFacts& s) {
    return std::to_string(index) + " " + s.name + " (" + std::to_string(s.frameCount) +
           (s.frameCount == 1 ? " frame)" : " frames)");
}

SheetLayout shotLayout(int sequence, float frame, int width, int height) {
    SheetLayout layout;
    layout.width = layout.cellWidth = width;
    layout.height = layout.cellHeight = height;
    layout.labelScale = labelScaleFor(width, height);
    layout.cells.push_back({sequence, frame, 0, 0});
    return layout;
}

SheetLayout sequenceSheetLayout(const std::vector<SequenceFacts>& list, int sequence, int frames,
                                int w, int h) {
    SheetLayout layout;
    const int columns = sheetColumns(frames);
    // Rounds up so that a part-filled last row still gets its height: 7 frames in 3 columns give
    // (7 + 2) / 3 = 3 rows.
    const int rows = (frames + columns - 1) / columns;
    layout.width = columns * w, layout.height = rows * h;
    layout.cellWidth = w, layout.cellHeight = h;
    layout.labelScale = labelScaleFor(w, h);
    // `sequence` is used as an index unchecked, so the caller must pass one that is in the list.
    const std::vector<float> at = sheetFrames(list[std::size_t(sequence)], frames);
    for (int i = 0; i < frames; ++i)
        layout.cells.push_back(
            {sequence, at[std::size_t(i)], (i % columns) * w, (i / columns) * h});
    return layout;
}

SheetLayout allSequencesLayout(const std::vector<SequenceFacts>& list, int frames, int w, int h) {
    SheetLayout layout;
    layout.cellWidth = w, layout.cellHeight = h;
    layout.labelScale = labelScaleFor(w, h);
    const int band = rowBandHeight(layout.labelScale);
    layout.width = frames * w;
    int top = 0;
    for (std::size_t s = 0; s < list.size(); ++s) {
        layout.rowLabels.push_back(
            {rowLabel(int(s), list[s]), layout.labelScale, top + layout.labelScale});
        // `top` passes the band before the cells are placed and the cells afterwards, so it ends
        // as the height of the whole picture.
        top += band;
        const std::vector<float> at = sheetFrames(list[s], frames);
        for (int i = 0; i < frames; ++i)
            layout.cells.push_back({int(s), at[std::size_t(i)], i * w, top});
        top += h;
    }
    layout.height = top;
    return layout;
}

} // namespace viewer
