// How one fuzzer input carries all the files of a studio model.
//
// The model loader takes several files (main, texture, sequence groups), a fuzzer hands over one
// byte string. The string is cut at every occurrence of modelFileSeparator: the first piece is the
// main file, the second the texture file, piece n + 1 sequence group file n. Missing pieces are
// empty files. A separator is easy for the mutator to keep, move or duplicate (it is also in the
// dictionary), so inputs can gain and lose files as they evolve.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

inline constexpr std::string_view modelFileSeparator = "|MDLFILE|";

struct ModelInput {
    std::span<const std::uint8_t> main;
    std::span<const std::uint8_t> texture;
    std::vector<std::vector<std::uint8_t>> groups; // groups[n] is group file n; groups[0] empty
};

ModelInput splitModelInput(std::span<const std::uint8_t> input);

// The inverse, for the seed generator: main, texture and groups[1..] joined by the separator.
std::vector<std::uint8_t> joinModelInput(const std::vector<std::uint8_t>& main,
                                         const std::vector<std::uint8_t>& texture,
                                         const std::vector<std::vector<std::uint8_t>>& groups);
