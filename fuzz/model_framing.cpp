// Cutting a fuzzer input into model files and joining files into one input.
#include "model_framing.h"

#include <algorithm>

// Splitting and joining keep the same piece order, so a joined input splits back into the files it
// was made from, provided none of them contains the separator. The main and texture spans point
// into the input, which must outlive the result, while group files are copied.
ModelInput splitModelInput(std::span<const std::uint8_t> input) {
    std::vector<std::span<const std::uint8_t>> pieces;
    const auto* sep = reinterpret_cast<const std::uint8_t*>(modelFileSeparator.data());
    auto begin = input.begin();
    for (;;) {
        const auto at = std::search(begin, input.end(), sep, sep + modelFileSeparator.size());
        // Runs even when no separator is found, so pieces[0] exists for an empty input too; a
        // trailing separator adds an empty last piece.
        pieces.emplace_back(begin, at);
        if (at == input.end()) break;
        begin = at + std::ptrdiff_t(modelFileSeparator.size());
    }
    ModelInput files;
    files.main = pieces[0];
    if (pieces.size() > 1) files.texture = pieces[1];
    if (pieces.size() > 2) {
        // Four pieces give three slots: groups[1] takes pieces[2] and groups[2] takes pieces[3].
        files.groups.resize(pieces.size() - 1);
        for (std::size_t n = 2; n < pieces.size(); ++n)
            files.groups[n - 1].assign(pieces[n].begin(), pieces[n].end());
    }
    return files;
}

std::vector<std::uint8_t> joinModelInput(const std::vector<std::uint8_t>& main,
                                         const std::vector<std::uint8_t>& texture,
                                         const std::vector<std::vector<std::uint8_t>>& groups) {
    std::vector<std::uint8_t> out(main);
    auto append = [&](const std::vector<std::uint8_t>& file) {
        out.insert(out.end(), modelFileSeparator.begin(), modelFileSeparator.end());
        out.insert(out.end(), file.begin(), file.end());
    };
    // An empty texture still needs its separator when groups follow, or group 1 would be read back
    // as the texture.
    if (!texture.empty() || groups.size() > 1) append(texture);
    for (std::size_t n = 1; n < groups.size(); ++n) append(groups[n]);
    return out;
}
