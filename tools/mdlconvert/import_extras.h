// What our own export keeps in `extras`, read back: numbers (finite and within 1e9 either way; any
// other is taken as absent), six-channel arrays and flags, each
// only when it is there, of its type, and finite; and names clipped to the format's room.
#pragma once

#include <tiny_gltf.h>

#include <array>
#include <optional>
#include <string>

namespace mdlconvert::importing {

const tinygltf::Value* member(const tinygltf::Value& v, const char* name);
std::optional<double> number(const tinygltf::Value& v, const char* name);
std::optional<std::array<double, 6>> six(const tinygltf::Value& v, const char* name);
bool flag(const tinygltf::Value& v, const char* name);

std::string clip(const std::string& name, std::size_t room);

} // namespace mdlconvert::importing
