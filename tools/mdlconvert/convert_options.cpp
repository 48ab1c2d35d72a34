// Parsing mdlconvert's command line.
#include "tools/mdlconvert/convert_options.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace mdlconvert {

namespace {

// Accepts the text only when from_chars uses up the whole of it: "-3" parses, while "", "12x", "
// 5" and "+5" fail. A number too large for int also fails. Range checks are left to the callers.
bool parseInt(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end;
}

// The empty text needs its own test, because strtof converts nothing there and leaves end at the
// start, which is also the end. "inf", "nan" and overflowing numbers are turned down by isfinite.
bool parseFloat(const std::string& text, float& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtof(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(out);
}

// "N=VALUE" with N in [0, limit).
bool parseSlotValue(const std::string& text, int limit, int& slot, std::string& value) {
    // Splits at the first '=', so "3=a=b" gives slot 3 and the value "a=b". An empty value passes
    // here; callers reject it, either through parseFloat or by testing for it.
    const auto eq = text.find('=');
    if (eq == std::string::npos || !parseInt(text.substr(0, eq), slot) || slot < 0 || slot >= limit)
        return false;
    value = text.substr(eq + 1);
    return true;
}

} // namespace

bool hasExtension(const std::string& name, const std::string& extension) {
    // Turns down a name that is nothing but the extension, and keeps the index below from wrapping
    // under zero. Only the name's letters are lowered, so the extension must be passed in lower
    // case.
    if (name.size() <= extension.size()) return false;
    for (std::size_t i = 0; i < extension.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(name[name.size() - extension.size() + i])) !=
            extension[i])
            return false;
    return true;
}

std::string usageText() {
    return "usage: mdlconvert MODEL.mdl OUT.glb|OUT.gltf [--body N] [--skin N]\n"
           "                  [--controller SLOT=VALUE ...] [--mouth VALUE] [--blend N=VALUE ...]\n"
           "       mdlconvert CHARACTER.glb|CHARACTER.gltf OUT.mdl [--fps F]\n"
           "                  [--sequence SLOT=NAME ...] [--texture-file] [--groups]\n"
           "                  [--height H | --scale S] [--max-triangles N]\n";
}

ParsedCommand parseCommand(const std::vector<std::string>& args) {
    ParsedCommand result;
    ConvertOptions o;
    std::vector<std::string> files;
    const auto fail = [&](const std::string& line) {
        result.error = line;
        return result;
    };
    bool exportOption = false, importOption = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            result.help = true;
            return result;
        }
        if (a == "--texture-file") {
            o.textureFile = importOption = true;
            continue;
        }
        if (a == "--groups") {
            o.groups = importOption = true;
            continue;
        }
        if (a.size() > 1 && a[0] == '-') {
            if (i + 1 >= args.size()) return fail(a + ": needs a value");
            const std::string& v = args[++i];
            int slot = 0;
            std::string value;
            float number = 0;
            if (a == "--body") {
                if (!parseInt(v, o.body) || o.body < 0)
                    return fail("--body " + v + ": a body number from 0");
                exportOption = true;
            } else if (a == "--skin") {
                if (!parseInt(v, o.skin) || o.skin < 0)
                    return fail("--skin " + v + ": a skin family number from 0");
                exportOption = true;
            } else if (a == "--controller") {
                if (!parseSlotValue(v, 4, slot, value) || !parseFloat(value, number))
                    return fail("--controller " + v + ": SLOT=VALUE with a slot from 0 to 3");
                o.controllers[std::size_t(slot)] = number;
                exportOption = true;
            } else if (a == "--mouth") {
                if (!parseFloat(v, number)) return fail("--mouth " + v + ": a number");
                o.mouth = number;
                exportOption = true;
            } else if (a == "--blend") {
                if (!parseSlotValue(v, 2, slot, value) || !parseFloat(value, number))
                    return fail("--blend " + v + ": N=VALUE with a blender 0 or 1");
                o.blends[std::size_t(slot)] = number;
                exportOption = true;
            } else if (a == "--fps") {
                if (!parseFloat(v, number) || !(number >= 1 && number <= 1000))
                    return fail("--fps " + v + ": frames per second from 1 to 1000");
                o.fps = number;
                importOption = true;
            } else if (a == "--height") {
                if (!parseFloat(v, number) || !(number > 0 && number <= 100000))
                    return fail("--height " + v + ": a height in model units, above 0");
                o.height = number;
                importOption = true;
            } else if (a == "--scale") {
                if (!parseFloat(v, number) || !(number > 0 && number <= 100000))
                    return fail("--scale " + v + ": a factor above 0 (1 keeps the file's units)");
                o.scale = number;
                importOption = true;
            } else if (a == "--max-triangles") {
                if (!parseInt(v, slot) || slot < 1)
                    return fail("--max-triangles " + v + ": a number of triangles from 1");
                o.maxTriangles = slot;
                importOption = true;
            } else if (a == "--sequence") {
                if (!parseSlotValue(v, 256, slot, value) || value.empty())
                    return fail("--sequence " + v + ": SLOT=NAME with a slot from 0 to 255");
                for (const auto& [taken, name] : o.sequences)
                    if (taken == slot) return fail("--sequence " + v + ": slot given twice");
                o.sequences.emplace_back(slot, value);
                importOption = true;
            } else {
                return fail(a + ": unknown option");
            }
            continue;
        }
        files.push_back(a);
    }
    if (files.size() != 2) return fail("two files are needed: the input and the output");
    if (o.height && o.scale) return fail("--height and --scale: one or the other");
    o.input = files[0];
    o.output = files[1];
    const bool gltfIn = hasExtension(o.input, ".glb") || hasExtension(o.input, ".gltf");
    const bool gltfOut = hasExtension(o.output, ".glb") || hasExtension(o.output, ".gltf");
    if (hasExtension(o.input, ".mdl") && gltfOut) {
        o.direction = Direction::toGltf;
        if (importOption)
            return fail("--fps, --sequence, --texture-file, --groups, --height, --scale and "
                        "--max-triangles are for .mdl output");
    } else if (gltfIn && hasExtension(o.output, ".mdl")) {
        o.direction = Direction::fromGltf;
        if (exportOption)
            return fail("--body, --skin, --controller, --mouth and --blend are for glTF output");
    } else {
        return fail("converts MODEL.mdl to .glb or .gltf, or .glb or .gltf to OUT.mdl");
    }
    result.options = o;
    return result;
}

} // namespace mdlconvert
