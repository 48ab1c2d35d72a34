// The sequence list panel: one row per sequence (index, name, frames, rate, blend sets, the file
// its frames live in), the window of rows shown around the current one, and the keys that jump
// through it (Page Up/Down, Home/End, a typed number). Pure: the window toolkit only forwards the
// keys.
#pragma once

#include "studio/model_instance.h"

#include <optional>
#include <string>
#include <vector>

namespace viewer {

struct SequenceRow {
    int index = 0;
    std::string name;
    int frames = 0;
    float framesPerSecond = 0;
    int blends = 0;
    std::string groupFile; // the main file for group 0
};
std::vector<SequenceRow> sequenceRows(const ModelInstance& instance, const std::string& mainFile);

// Rows a page key moves.
inline constexpr int sequencePage = 10;

// The first of `visible` rows shown of `count` so that `current` is among them (centred when it
// can be). 0 when everything fits.
int firstVisibleRow(int count, int current, int visible);

// current + step held within 0..count-1 (Page keys: +-sequencePage; Home and End: a step past
// either end).
int stepWithinList(int current, int count, int step);

// Digits typed while the list is open; Enter jumps to the number when the model has it.
struct NumberEntry {
    std::string digits;
};
// Appends a digit (at most nine are kept); false for anything else.
bool typeDigit(NumberEntry& entry, char key);
void eraseDigit(NumberEntry& entry);
// The typed sequence, if it exists; the entry is cleared either way.
std::optional<int> enterNumber(NumberEntry& entry, int count);

// The panel's lines: a title, then the visible rows with the current one marked by '>'.
std::vector<std::string> sequenceListLines(const std::vector<SequenceRow>& rows, int current,
                                           int visible, const NumberEntry& typed);

} // namespace viewer
