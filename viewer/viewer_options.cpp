/*
 * Turns the argument list into a filled Options, a help request or a one-line error. parseOptions
 * first sorts the words into maps without looking at the values, then settles the mode, and only
 * then converts and checks what that mode allows. The small parsers accept a word only when the
 * whole of it fits, and the first failed check ends the parse. Picture size and sheet layout come
 * last because they depend on the mode, the sequence and the frame count.
 */
#include "viewer/viewer_options.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <map>

namespace viewer {

namespace {

// Succeeds only if the number uses up the whole string, so "12a", " 12" and "+12" all fail. A
// failed call may still have written out: "12a" leaves 12 there.
bool parseInt(const std::string& s, int& out) {
    const char* end = s.data() + s.size();
    const auto [at, error] = std::from_chars(s.data(), end, out);
    return !s.empty() && error == std::errc{} && at == end;
}

// Works as parseInt does, with one more test: from_chars also reads "inf" and "nan", which
// isfinite turns away.
bool parseFloat(const std::string& s, float& out) {
    const char* end = s.data() + s.size();
    const auto [at, error] = std::from_chars(s.data(), end, out);
    return !s.empty() && error == std::errc{} && at == end && std::isfinite(out);
}

// "WxH" with both sides in 1..maxPictureSide.
bool parseSize(const std::string& s, int& w, int& h) {
    // Splits at the first x, so "640x" fails on an empty height and "1x2x3" fails because "2x3" is
    // no integer. Only the form is tested here; parseOptions compares the sides with the limits.
    const auto x = s.find('x');
    return x != std::string::npos && parseInt(s.substr(0, x), w) && parseInt(s.substr(x + 1), h);
}

// The flag says whether the option takes the next argument as its value. A name that is not a key
// here is refused as unknown.
const std::map<std::string, bool> valueOptions = {
    {"--shot", true},       {"--sheet", true},        {"--sequence", true}, {"--frame", true},
    {"--yaw", true},        {"--pitch", true},        {"--size", true},     {"--skin", true},
    {"--body", true},       {"--frames", true},       {"--grid", false},    {"--help", false},
    {"--controller", true}, {"--mouth", true},        {"--blend", true},    {"--light", true},
    {"--background", true}, {"--transparent", false}, {"--textures", true},
};

// Options that may come more than once, each time for another index.
bool repeatable(const std::string& option) {
    return option == "--controller" || option == "--blend";
}

// Frames a row of an all-sequence sheet shows when --frames is not given.
constexpr int defaultRowFrames = 6;

} // namespace

std::optional<PictureFormat> pictureFormatOf(const std::string& path) {
    const auto dot = path.rfind('.');
    // A slash after the last dot means the dot belongs to a folder: "out.d/pic" has no ending.
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return std::nullopt;
    std::string ending = path.substr(dot + 1);
    // tolower is undefined for negative values other than EOF, which a plain char can hold, hence
    // the cast.
    for (char& c : ending) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (ending == "png") return PictureFormat::png;
    if (ending == "jpg" || ending == "jpeg") return PictureFormat::jpeg;
    return std::nullopt;
}

// Nothing ties this text to valueOptions or to the ranges in parseOptions, so a new option or
// limit has to be entered in each by hand.
std::string usageText() {
    return "usage: mdlview MODEL.mdl\n"
           "       mdlview --shot OUT.png|OUT.jpg [--sequence N|NAME] [--frame F] [--yaw DEG] "
           "[--pitch DEG] [--size WxH] [--skin N] [--body N] [--grid] MODEL.mdl\n"
           "       mdlview --sheet OUT.png|OUT.jpg --sequence N|NAME --frames K "
           "[--size WxH of a cell] [--yaw DEG] [--pitch DEG] [--skin N] [--body N] [--grid] "
           "MODEL.mdl\n"
           "       mdlview --sheet OUT.png|OUT.jpg --sequence all [--frames K per row] "
           "[...as above] MODEL.mdl\n"
           "       mdlview --textures OUTDIR [--skin N] MODEL.mdl\n"
           "Pictures also take --controller K=V (K 0-3, repeatable), --mouth V, --blend K=V "
           "(K 0-1), --light YAW,PITCH, --background RRGGBB and --transparent (PNG only).\n"
           "Pictures are made off-screen, without a display.\n";
}

ParsedOptions parseOptions(const std::vector<std::string>& args) {
    ParsedOptions result;
    Options o;
    bool modelGiven = false;
    std::map<std::string, std::string> given;
    std::map<std::string, std::vector<std::string>> repeated;
    // Returns a copy of result whose options are still empty, since they are only filled just
    // before a successful return. A caller can therefore tell failure by the missing options.
    auto fail = [&](const std::string& why) {
        result.error = why;
        return result;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A lone "-" is taken as the model's name. A value never reaches this test, because ++i
        // below steps over it, so "--yaw -30" works.
        if (a.size() > 1 && a[0] == '-') {
            const auto known = valueOptions.find(a);
            if (known == valueOptions.end()) return fail("unknown option " + a);
            if (repeatable(a)) {
                if (i + 1 >= args.size()) return fail(a + " needs a value");
                repeated[a].push_back(args[++i]);
                // The empty entry only records that the option was used, so the mode checks below
                // see it; the values themselves are in repeated.
                given[a] = "";
                continue;
            }
            if (given.count(a)) return fail(a + " given twice");
            if (known->second) {
                if (i + 1 >= args.size()) return fail(a + " needs a value");
                given[a] = args[++i];
            } else {
                given[a] = "";
            }
            continue;
        }
        if (modelGiven) return fail("more than one model file: " + o.model + " and " + a);
        o.model = a;
        modelGiven = true;
    }
    // Help needs no model and overrides conflicts between options, but an unknown or incomplete
    // option anywhere in the arguments has already failed in the loop.
    if (given.count("--help")) {
        result.help = true;
        return result;
    }
    if (!modelGiven) return fail("no model file given");
    if (given.count("--shot") && given.count("--sheet")) return fail("--shot and --sheet together");
    for (const char* picture : {"--shot", "--sheet"})
        if (given.count(picture) && given.count("--textures"))
            return fail(std::string("--textures and ") + picture + " together");
    // The conflict checks above leave at most one of these three true; with none, the mode stays
    // interactive.
    if (given.count("--shot")) o.mode = Mode::shot, o.output = given["--shot"];
    if (given.count("--sheet")) o.mode = Mode::sheet, o.output = given["--sheet"];
    if (given.count("--textures")) {
        o.mode = Mode::textures, o.texturesFolder = given["--textures"];
        if (o.texturesFolder.empty()) return fail("--textures needs a folder name");
        // The map is sorted by name, so the option reported is the first in that order, not the
        // first typed.
        for (const auto& [option, value] : given)
            if (option != "--textures" && option != "--skin")
                return fail(option + " is for pictures; --textures takes only --skin");
        if (given.count("--skin") && (!parseInt(given["--skin"], o.skin) || o.skin < 0))
            return fail("--skin " + given["--skin"] + ": a skin family number from 0");
        result.options = o;
        return result;
    }
    // The window takes no options at all: even "--grid" alone is refused, since given is then not
    // empty.
    if (o.mode == Mode::interactive) {
        if (!given.empty())
            return fail(given.begin()->first + " only makes pictures: it needs --shot or --sheet");
        result.options = o;
        return result;
    }
    if (o.output.empty()) return fail("the picture needs a file name");
    const auto format = pictureFormatOf(o.output);
    if (!format)
        return fail(std::string(o.mode == Mode::shot ? "--shot " : "--sheet ") + o.output +
                    ": the picture's name must end in .png, .jpg or .jpeg");
    // Set before the --transparent check, which compares against it.
    o.format = *format;

    // Kept as text, because telling a number from a name and finding the sequence needs the model.
    if (given.count("--sequence")) o.sequence = given["--sequence"];
    if (given.count("--frame")) {
        float f = 0;
        if (!parseFloat(given["--frame"], f) || f < 0)
            return fail("--frame " + given["--frame"] + ": a frame is a number from 0");
        o.frame = f;
    }
    if (given.count("--yaw") && !parseFloat(given["--yaw"], o.yawDegrees))
        return fail("--yaw " + given["--yaw"] + ": an angle in degrees");
    // The limits themselves pass: 89 and -89 are accepted, 89.5 is not. Without the option the
    // default angle in Options stays.
    if (given.count("--pitch") &&
        (!parseFloat(given["--pitch"], o.pitchDegrees) || std::fabs(o.pitchDegrees) > 89.0f))
        return fail("--pitch " + given["--pitch"] + ": an angle from -89 to 89 degrees");
    if (given.count("--skin") && (!parseInt(given["--skin"], o.skin) || o.skin < 0))
        return fail("--skin " + given["--skin"] + ": a skin family number from 0");
    if (given.count("--body") && (!parseInt(given["--body"], o.body) || o.body < 0))
        return fail("--body " + given["--body"] + ": a body number from 0");
    o.grid = given.count("--grid") != 0;
    o.transparent = given.count("--transparent") != 0;
    if (o.transparent && o.format != PictureFormat::png)
        return fail("--transparent needs a PNG picture: JPEG has no alpha");
    for (const char* option : {"--controller", "--blend"}) {
        const bool controller = option == std::string("--controller");
        // Indexing creates an empty list for an option that was not used, so the loop then does
        // nothing.
        for (const std::string& word : repeated[option]) {
            int index = 0;
            float value = 0;
            if (!parseIndexedValue(word, controller ? 3 : 1, index, value))
                return fail(std::string(option) + " " + word +
                            (controller ? ": K=V with K a controller from 0 to 3 and V a number"
                                        : ": K=V with K a blender 0 or 1 and V a number"));
            auto& slot = controller ? o.pose.controllers[std::size_t(index)]
                                    : o.pose.blends[std::size_t(index)];
            // A filled slot means the same index came before: 2=5 followed by 2=7 fails, while 2=5
            // and 3=7 both stand. An index never given stays empty, which keeps it distinct from a
            // given 0.
            if (slot)
                return fail(std::string(option) + " " + std::to_string(index) + " given twice");
            slot = value;
        }
    }
    if (given.count("--mouth")) {
        float v = 0;
        if (!parseFloat(given["--mouth"], v))
            return fail("--mouth " + given["--mouth"] + ": a number");
        o.pose.mouth = v;
    }
    if (given.count("--light")) {
        LightAngles light;
        if (!parseLightAngles(given["--light"], light))
            return fail("--light " + given["--light"] +
                        ": YAW,PITCH in degrees, pitch from -90 to 90");
        o.pose.light = light;
    }
    if (given.count("--background")) {
        Colour c{};
        if (!parseColour(given["--background"], c))
            return fail("--background " + given["--background"] +
                        ": a colour as RRGGBB, six hexadecimal digits");
        o.background = c;
    }

    const bool sheet = o.mode == Mode::sheet;
    // Defaults go in first and parseSize overwrites them. For a sheet they are the size of one
    // cell, not of the whole picture.
    o.width = sheet ? 256 : 640;
    o.height = sheet ? 256 : 480;
    if (given.count("--size")) {
        const std::string& s = given["--size"];
        if (!parseSize(s, o.width, o.height) || o.width < 1 || o.height < 1 ||
            o.width > maxPictureSide || o.height > maxPictureSide)
            return fail("--size " + s + ": width and height must be whole numbers from 1 to " +
                        std::to_string(maxPictureSide));
    }
    o.allSequences = o.sequence && *o.sequence == "all";
    if (o.allSequences && !sheet) return fail("--sequence all is for --sheet");
    // Stored as if it had been typed, so the presence and range checks below handle the default
    // and a given count alike. A sheet of one sequence has no default and must name its count.
    if (o.allSequences && !given.count("--frames"))
        given["--frames"] = std::to_string(defaultRowFrames);
    if (sheet) {
        if (!o.sequence) return fail("--sheet needs --sequence");
        if (!given.count("--frames")) return fail("--sheet needs --frames");
        if (o.frame)
            return fail("--frame is for --shot; a sheet spreads --frames over the sequence");
        if (!parseInt(given["--frames"], o.frames) || o.frames < 1 || o.frames > maxSheetFrames)
            return fail("--frames " + given["--frames"] + ": a count from 1 to " +
                        std::to_string(maxSheetFrames));
        // The whole sheet must stay within the picture limit too (the rows of an all-sequence
        // sheet are counted once the model is loaded).
        const int columns = o.allSequences ? o.frames : sheetColumns(o.frames);
        // Division rounded up: 10 frames take 4 columns and (10 + 3) / 4 = 3 rows. For all
        // sequences columns equals frames, so this gives 1, the height of a single row.
        const int rows = (o.frames + columns - 1) / columns;
        // Exactly the limit is allowed: 1024 frames make 32 columns, and 32 cells of 256 pixels
        // are 8192. An all-sequence row of 33 such cells is 8448 and fails.
        if (long(columns) * o.width > maxPictureSide || long(rows) * o.height > maxPictureSide)
            return fail("a sheet of " + std::to_string(columns) + "x" + std::to_string(rows) +
                        " cells of " + std::to_string(o.width) + "x" + std::to_string(o.height) +
                        " is over " + std::to_string(maxPictureSide) + " pixels a side");
    } else if (given.count("--frames")) {
        return fail("--frames is for --sheet");
    }
    result.options = o;
    return result;
}

// Counts up to the first square that is large enough: for 10 frames 9 is too small and 16 fits, so
// 4. The result is at least 1 even for 0 frames, so it can be divided by.
int sheetColumns(int frames) {
    int columns = 1;
    while (columns * columns < frames) ++columns;
    return columns;
}

} // namespace viewer
