/*
 * Builds the rows of the sequence list from the model's records, handles moving through them and
 * typing a number, and formats the visible part as text. The current sequence decides which rows
 * are shown, so the list keeps no scroll position of its own.
 */
#include "viewer/sequence_list.h"

#include "studio/model_names.h"
#include "studio/records.h"
#include "viewer/model_survey.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace viewer {

std::vector<SequenceRow> sequenceRows(const ModelInstance& instance, const std::string& mainFile) {
    const ModelHeader& h = instance.header();
    std::vector<SequenceRow> rows;
    for (int i = 0; i < h.sequenceCount; ++i) {
        const auto* s = recordAt<SequenceRecord>(instance.modelData, h.sequenceOffset, i);
        const int group = s->groupIndex;
        // Group 0 lies in the main file; another group shows just the file name, without its
        // folder.
        const std::string file =
            group == 0 ? mainFile
                       : std::filesystem::path(groupFileName(mainFile, group)).filename().string();
        rows.push_back({i, fieldName(s->name, sizeof s->name), s->frameCount, s->framesPerSecond,
                        s->blendCount, file});
    }
    return rows;
}

// Keeps the current row near the middle except at the ends: with 50 rows and 10 visible, row 20
// starts the window at 15 and row 48 at 40. The early return also keeps the clamp's upper limit
// from going below 0.
int firstVisibleRow(int count, int current, int visible) {
    if (visible <= 0 || count <= visible) return 0;
    return std::clamp(current - visible / 2, 0, count - visible);
}

// Stops at the ends instead of wrapping: from 8 of 10 rows, a step of 5 lands on 9.
int stepWithinList(int current, int count, int step) {
    if (count <= 0) return 0;
    const long target = long(current) + step;
    return int(std::clamp(target, 0L, long(count - 1)));
}

bool typeDigit(NumberEntry& entry, char key) {
    if (key < '0' || key > '9') return false;
    // Further digits are dropped but still reported as used. Nine digits reach at most 999999999,
    // which fits a 32-bit int.
    if (entry.digits.size() < 9) entry.digits += key;
    return true;
}

void eraseDigit(NumberEntry& entry) {
    if (!entry.digits.empty()) entry.digits.pop_back();
}

std::optional<int> enterNumber(NumberEntry& entry, int count) {
    const std::string digits = entry.digits;
    // Emptied before any check, so a refused number has to be typed again from the start.
    entry.digits.clear();
    if (digits.empty()) return std::nullopt;
    const long n = std::stol(digits); // at most nine digits
    // Rows count from 0, so with 7 sequences 6 is the highest accepted. The entry holds digits
    // only, so no negative number can arise.
    if (n >= count) return std::nullopt;
    return int(n);
}

std::vector<std::string> sequenceListLines(const std::vector<SequenceRow>& rows, int current,
                                           int visible, const NumberEntry& typed) {
    std::vector<std::string> lines;
    char text[160];
    std::snprintf(text, sizeof text, "sequences %d   PgUp/PgDn Home/End, number + Enter%s%s",
                  int(rows.size()), typed.digits.empty() ? "" : ": ", typed.digits.c_str());
    lines.push_back(text);
    lines.push_back("    #  name                     frames    fps  blends  file");
    const int first = firstVisibleRow(int(rows.size()), current, visible);
    const int last = std::min(int(rows.size()), first + std::max(visible, 0));
    for (int i = first; i < last; ++i) {
        const SequenceRow& r = rows[std::size_t(i)];
        // Names are padded or cut to 24 characters to keep the columns lined up, and snprintf cuts
        // a line that would overflow the buffer.
        std::snprintf(text, sizeof text, "%s %3d  %-24.24s %6d %6g %7d  %s",
                      i == current ? ">" : " ", r.index, r.name.c_str(), r.frames,
                      double(r.framesPerSecond), r.blends, r.groupFile.c_str());
        lines.push_back(text);
    }
    // Added only when some rows are hidden. The range is inclusive: rows 15 up to but not
    // including 25 of 50 read "(15-24 of 50)".
    if (last < int(rows.size()) || first > 0)
        lines.push_back("  (" + std::to_string(first) + "-" + std::to_string(last - 1) + " of " +
                        std::to_string(rows.size()) + ")");
    return lines;
}

} // namespace viewer
