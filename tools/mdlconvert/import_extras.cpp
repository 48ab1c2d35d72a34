// Extras and names.
#include "tools/mdlconvert/import_extras.h"

#include <cmath>

namespace mdlconvert::importing {

using tinygltf::Value;

namespace {

// What our export records is finite and far inside a float's range; anything else is not ours.
bool usable(double d) {
    return std::isfinite(d) && std::fabs(d) <= 1e9;
}

} // namespace

const Value* member(const Value& v, const char* name) {
    if (!v.IsObject() || !v.Has(name)) return nullptr;
    return &v.Get(name);
}

std::optional<double> number(const Value& v, const char* name) {
    const Value* m = member(v, name);
    if (!m || !m->IsNumber()) return std::nullopt;
    const double d = m->GetNumberAsDouble();
    return usable(d) ? std::optional<double>(d) : std::nullopt;
}

std::optional<std::array<double, 6>> six(const Value& v, const char* name) {
    const Value* m = member(v, name);
    if (!m || !m->IsArray() || m->ArrayLen() != 6) return std::nullopt;
    std::array<double, 6> out{};
    for (int i = 0; i < 6; ++i) {
        const Value& e = m->Get(i);
        if (!e.IsNumber() || !usable(e.GetNumberAsDouble())) return std::nullopt;
        out[std::size_t(i)] = e.GetNumberAsDouble();
    }
    return out;
}

bool flag(const Value& v, const char* name) {
    const Value* m = member(v, name);
    return m && m->IsBool() && m->Get<bool>();
}

std::string clip(const std::string& name, std::size_t room) {
    return name.size() > room ? name.substr(0, room) : name;
}

} // namespace mdlconvert::importing
