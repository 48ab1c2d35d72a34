// Painting the character's textures. Every painter works in the coordinates of its region (u around
// a part, 0.5 facing forward; v along it) and turns them back into the part's own measures (angle
// around, height) where a feature has to sit on the geometry, such as the mouth on the jaw seam.
#include "tools/character/textures.h"

#include "studio/records.h"
#include "tools/character/kinematics.h"
#include "tools/character/layout.h"
#include "tools/character/palette_picture.h"

#include <algorithm>
#include <cmath>

namespace character {

namespace {

namespace rg = regions;

// Angle around a part in degrees from its front (u = 0.5), -180..180.
float aroundDeg(float u) {
    // A u of 0.25 is -90 degrees, 0.5 is 0 and 0.75 is 90; both ends of the range meet at the
    // back.
    return (u - 0.5f) * 360.0f;
}
// Adds a smooth variation of up to 0.03 either way and a finer grain of up to 0.025, centred on
// zero so the average brightness of the material is kept. su and sv set the number of noise cells
// across the region.
float cloth(float u, float v, float su, float sv, int seed) {
    return 0.06f * (valueNoise(u * su, v * sv, seed) - 0.5f) +
           0.05f * (hashNoise(int(u * su * 4), int(v * sv * 4), seed) - 0.5f);
}
bool within(float x, float a, float b) {
    return x >= a && x <= b;
}

// ---------------------------------------------------------------- face
enum FaceInk { Skin, Blush, Brow, Mouth, Lip, EyeWhite, Iris, Pupil, Hair };

float hairline(float angleDeg) {
    const float a = angleDeg * degree;
    const float side = std::sin(a);
    // The line is at 85.6 in front, drops to 78.6 at the sides and comes back to 80.1 behind. The
    // max keeps the cosine term from lowering it further past 90 degrees.
    return 85.6f - 5.5f * (1 - std::max(0.0f, std::cos(a))) - 1.5f * side * side;
}

// The first matching feature wins, so hair covers everything and the plain skin comes last.
Ink faceHead(float u, float v) {
    const float a = aroundDeg(u);
    const float aa = std::abs(a);
    // The region runs from height 92.5 at v = 0 down to 67.5 at v = 1.
    const float z = 80.0f + 12.5f * (1 - 2 * v);
    const float grain = cloth(u, v, 30, 20, 3) * 0.5f;
    // Behind 115 degrees the hair reaches down to 74.5, well below the hairline.
    if (z > hairline(a) + 0.4f || (aa > 115 && z > 74.5f)) {
        // Many cells around and few along stretch the noise into strands.
        const float strand = valueNoise(u * 90, v * 6, 7);
        return {Hair, 0.75f + 0.35f * strand};
    }
    // Eyebrows: short arcs above the eyes.
    const float browZ = 83.3f + 0.5f * std::cos((aa - 22) / 12 * pi * 0.5f);
    // The arc peaks at 83.8 at 22 degrees and falls to 83.3 at 10 and 34 degrees; using the
    // absolute angle draws both brows at once.
    if (within(aa, 10, 34) && std::abs(z - browZ) < 0.6f) return {Brow, 1.0f};
    // Mouth on the jaw seam: a gentle smile whose corners rise.
    if (aa < 21) {
        // The lift starts at 13 degrees and reaches about 0.7 units at the mouth's ends, moving
        // the opening and both lips together.
        const float corner = aa > 13 ? (aa - 13) * 0.09f : 0.0f;
        const float top = 75.0f + corner, bottom = 73.75f + corner;
        if (z < top - 0.2f && z > bottom + 0.2f) return {Mouth, 0.55f};
        // The lower lip stops at 15 degrees while the opening and upper lip go on to 21, which
        // narrows the mouth at its corners.
        if (z <= bottom + 0.2f && z > bottom - 0.7f && aa < 15) return {Lip, 0.95f};
        if (z >= top - 0.2f && z < top + 0.35f) return {Lip, 0.8f};
    }
    // Rosy cheeks and a little shadow under the jaw and at the ear line.
    const float cheek = std::hypot((aa - 40) / 12.0f, (z - 76.8f) / 2.0f);
    // An ellipse 12 degrees by 2 units in half-size, brightest in its middle.
    if (cheek < 1.0f) return {Blush, 1.0f + 0.1f * (1 - cheek)};
    float shade = 1.0f + grain;
    // Darkens steadily below height 71, by 0.21 at the region's lower end.
    if (z < 71) shade -= (71 - z) * 0.06f;
    if (aa > 70 && aa < 110 && z < 82) shade -= 0.05f;
    return {Skin, shade};
}

void paintFace(PalettePicture& p) {
    p.paint(rg::head, faceHead);
    p.paint(rg::neck, [](float, float v) { return Ink{Skin, 0.85f + 0.1f * (1 - v)}; });
    p.paint(rg::ear, [](float u, float v) {
        const float inner = std::hypot((u - 0.5f) / 0.22f, (v - 0.5f) / 0.3f);
        return Ink{inner < 1 ? Blush : Skin, inner < 1 ? 0.75f : 0.95f};
    });
    p.paint(rg::nose, [](float, float v) { return Ink{Skin, 1.05f - 0.15f * v}; });
    p.paint(rg::eye, [](float u, float v) {
        const float a = aroundDeg(u); // 0: the top of the eye
        // v runs from the white towards the pupil, so the rings are tested from the centre
        // outwards.
        if (v > 0.84f) return Ink{Pupil, 0.5f};
        if (v > 0.56f) {
            // The iris, with a catch-light up and to the side.
            if (std::abs(a - 40) < 22 && v > 0.7f) return Ink{EyeWhite, 1.35f};
            return Ink{Iris, 0.7f + 0.6f * (0.84f - v)};
        }
        // The white is darkest at the top of the eye, as if under the lid, and the shadow fades
        // towards the iris.
        return Ink{EyeWhite, 1.05f - 0.15f * std::max(0.0f, std::cos(a * degree)) * (1 - v)};
    });
}

// Rows follow the order of FaceInk, because the enumerator is the palette row that put() stores.
// Change both together.
const std::vector<Rgb> facePalette = {{238, 184, 146}, {240, 158, 136}, {64, 40, 26},
                                      {90, 30, 34},    {196, 104, 96},  {240, 238, 232},
                                      {70, 120, 60},   {22, 18, 16},    {108, 70, 40}};

// ---------------------------------------------------------------- jacket
enum JacketInk { Cloth, Seam, Brass, Belt, Buckle, ScarfCloth, ScarfDot, Badge, BadgeMark };

// Tests run from the topmost feature to the bare cloth and the first match returns, so the belt
// hides the placket, and the pockets hide the yoke and seams.
Ink jacketTorso(float u, float v) {
    const float a = aroundDeg(u), aa = std::abs(a);
    // Heights run from 62 at the top to 17.5 at the hem.
    const float z = 62.0f - 44.5f * v;
    const float shade = 1.0f + cloth(u, v, 64, 36, 11);
    if (within(z, 29.0f, 32.2f)) { // belt with a buckle at the front
        // The darker middle leaves a bright frame, which makes the buckle look raised.
        if (aa < 5) return {Buckle, (aa < 3.5f && within(z, 29.6f, 31.6f)) ? 0.75f : 1.15f};
        return {Belt, within(z, 29.4f, 31.8f) ? 1.0f : 0.7f};
    }
    if (z < 18.7f) return {Seam, 0.85f};
    if (aa < 1.6f && z > 32.2f) return {Seam, 0.8f}; // the front placket
    // The row is centred 4 degrees to one side, so it starts just past the placket, which ends at
    // 1.6 degrees.
    if (std::abs(a - 4) < 2.2f) {                    // buttons beside it
        for (float bz : {55.0f, 48.0f, 41.0f, 35.5f})
            if (std::abs(z - bz) < 1.0f) return {Brass, std::abs(z - bz) < 0.5f ? 1.2f : 0.8f};
    }
    // Chest pockets with flaps; the left one wears the expedition badge.
    for (float pc : {38.0f, -38.0f}) {
        if (std::abs(a - pc) < 15 && within(z, 43.0f, 52.0f)) {
            // Only the pocket at positive angles gets the badge. Dividing by 5 degrees and 2.2
            // units turns the ellipse into a unit circle, so r above 0.8 is its darker rim.
            if (pc > 0 && std::hypot((a - pc) / 5.0f, (z - 47.0f) / 2.2f) < 1) {
                const float r = std::hypot((a - pc) / 5.0f, (z - 47.0f) / 2.2f);
                const bool star = std::abs(a - pc) < 0.9f || std::abs(z - 47.0f) < 0.4f;
                return {star ? BadgeMark : Badge, r > 0.8f ? 0.75f : 1.0f};
            }
            // A border of 1.2 degrees along both sides and a strip at the bottom outline the
            // pocket.
            if (std::abs(std::abs(a - pc) - 15) < 1.2f || z < 43.7f) return {Seam, 0.85f};
            if (z > 49.5f) return {Cloth, z < 50.2f ? 0.72f : shade * 1.05f};
            if (std::abs(a - pc) < 1.5f && within(z, 50.3f, 51.3f)) return {Brass, 1.1f};
            return {Cloth, shade * 0.96f};
        }
        // The lower pockets sit slightly further round, at 43.7 degrees either way, and are 34
        // degrees wide.
        if (std::abs(a - pc * 1.15f) < 17 && within(z, 20.0f, 27.5f)) {
            if (std::abs(std::abs(a - pc * 1.15f) - 17) < 1.2f || z < 20.6f) return {Seam, 0.85f};
            if (z > 25.5f) return {Cloth, z < 26.1f ? 0.72f : shade * 1.05f};
            return {Cloth, shade * 0.96f};
        }
    }
    if (std::abs(aa - 90) < 1.3f) return {Seam, 0.85f};               // side seams
    if (std::abs(z - 55.0f) < 0.5f && aa > 120) return {Seam, 0.85f}; // back yoke
    if (z > 58.5f && std::abs(aa - 90) < 14) return {Seam, 0.95f};    // shoulder tabs
    // The edges are given high to low, so the darkening is nothing above height 40 and the full
    // 0.08 from height 20 down.
    return {Cloth, shade - 0.08f * smoothEdge(40, 20, z)};
}

Ink jacketSleeve(float u, float v) {
    const float a = aroundDeg(u), aa = std::abs(a);
    // Turns v into units of length, so the seams and patches below can be placed by measure.
    const float d = v * 43.0f; // along the sleeve from the shoulder top
    const float shade = 1.0f + cloth(u, v, 32, 30, 13);
    if (d > 40.2f) return {Seam, 0.9f};                           // cuff
    if (std::abs(d - 6.5f) < 0.5f) return {Seam, 0.85f};          // shoulder seam
    if (aa > 150 && within(d, 22.0f, 30.5f)) return {Seam, 1.0f}; // elbow patch
    if (std::abs(a - 90) < 1.4f || std::abs(a + 90) < 1.4f) return {Seam, 0.88f};
    // The range holds only positive angles, so the stripes appear on one side of the sleeve.
    if (within(a, 40.0f, 75.0f) && within(d, 11.0f, 16.0f)) { // flag stripes on the upper arm
        return {within(d, 12.6f, 14.4f) ? BadgeMark : Badge, 1.0f};
    }
    return {Cloth, shade};
}

void paintJacket(PalettePicture& p) {
    p.paint(rg::torso, jacketTorso);
    p.paint(rg::sleeve, jacketSleeve);
    auto scarf = [](float u, float v) {
        // Splits the region into 8 by 6 cells, with dx and dy measured from each cell's centre.
        const float x = u * 8, y = v * 6;
        const float dx = x - std::floor(x) - 0.5f, dy = y - std::floor(y) - 0.5f;
        // Every other cell, as on a chessboard, holds a dot with a radius of 0.3 cells.
        const bool dot =
            (int(std::floor(x)) + int(std::floor(y))) % 2 == 0 && dx * dx + dy * dy < 0.09f;
        return Ink{dot ? ScarfDot : ScarfCloth, dot ? 1.1f : 1.0f + cloth(u, v, 20, 10, 17)};
    };
    p.paint(rg::scarf, scarf);
    p.paint(rg::scarfTail, [&](float u, float v) {
        // The last tenth alternates light and dark over 24 columns; above it the tail repeats the
        // scarf's own pattern.
        if (v > 0.9f) return Ink{ScarfCloth, int(u * 24) % 2 ? 0.65f : 1.0f}; // fringe
        return scarf(u, v);
    });
    p.paint(rg::torsoCap, [](float, float) { return Ink{Seam, 0.6f}; });
}

const std::vector<Rgb> jacketKhaki = {{196, 166, 112}, {128, 100, 62},  {214, 170, 70},
                                      {104, 62, 34},   {200, 200, 196}, {196, 44, 36},
                                      {246, 236, 220}, {40, 70, 120},   {236, 200, 80}};
// Lists the same nine inks in the same order as the khaki palette, since both colour the same
// painted indices.
const std::vector<Rgb> jacketArctic = {{62, 128, 158}, {32, 64, 86},    {220, 220, 226},
                                       {40, 40, 44},   {210, 210, 210}, {236, 192, 44},
                                       {60, 50, 40},   {200, 60, 40},   {250, 250, 250}};

// ---------------------------------------------------------------- trousers
enum TrouserInk { Twill, TwillSeam, KneePatch, Pocket };

void paintTrousers(PalettePicture& p) {
    p.paint(rg::leg, [](float u, float v) {
        const float a = aroundDeg(u), aa = std::abs(a);
        const float d = v * 61.0f;
        const float shade = 1.0f + cloth(u, v, 28, 40, 21);
        // The knee patch and the cargo pocket are tested before the side seams, so the seam at 90
        // degrees does not run across the pocket.
        if (aa < 28 && within(d, 33.0f, 41.0f)) {
            const bool edge = aa > 25.5f || d < 33.8f || d > 40.2f;
            return Ink{edge ? TwillSeam : KneePatch, edge ? 0.8f : 1.0f + cloth(u, v, 60, 60, 23)};
        }
        if (within(a, 70.0f, 112.0f) && within(d, 14.0f, 25.0f)) { // cargo pocket, outer thigh
            if (a < 72.5f || a > 109.5f || d > 24.2f) return Ink{TwillSeam, 0.8f};
            // The flap ends at 17.5, and its last 0.7 units are darker to suggest a shadow on the
            // pocket.
            if (d < 17.5f) return Ink{Pocket, d < 16.8f ? 1.0f : 0.75f};
            return Ink{Pocket, shade};
        }
        if (std::abs(a - 90) < 1.5f || std::abs(a + 90) < 1.5f) return Ink{TwillSeam, 0.85f};
        if (d > 53.0f) return Ink{TwillSeam, 0.9f};
        // The cloth darkens slowly from 30 units downwards.
        return Ink{Twill, shade - 0.06f * smoothEdge(30, 56, d)};
    });
    p.paint(rg::hips, [](float u, float v) {
        const float a = aroundDeg(u), aa = std::abs(a);
        const float z = 32.0f - 19.0f * v;
        const float shade = 1.0f + cloth(u, v, 40, 20, 25);
        if (aa < 1.5f && z > 16) return Ink{TwillSeam, 0.8f};
        // Measured from 150 degrees either way, this draws one back pocket on each side.
        if (std::abs(aa - 150) < 16 && within(z, 19.0f, 26.0f))
            return Ink{Pocket, (std::abs(aa - 150) > 14.5f || z > 25.3f) ? 0.7f : shade};
        return Ink{Twill, shade};
    });
    p.paint(rg::trousersCap, [](float, float) { return Ink{TwillSeam, 0.5f}; });
}

const std::vector<Rgb> trousersOlive = {{104, 106, 64}, {64, 64, 38}, {132, 122, 84}, {92, 96, 58}};
const std::vector<Rgb> trousersArctic = {{70, 72, 82}, {38, 40, 46}, {110, 112, 122}, {60, 62, 72}};

// ---------------------------------------------------------------- gear
enum GearInk {
    Leather,
    DarkLeather,
    Rubber,
    Lace,
    Canvas,
    DarkCanvas,
    Metal,
    Wool,
    WoolStripe,
    Webbing,
    PennantRed,
    PennantGold,
    GloveLeather,
    Stitch
};

Ink bootShaft(float u, float v) {
    const float a = aroundDeg(u), aa = std::abs(a);
    // The collar is tested before the laces, so they begin below it.
    if (v < 0.16f) return {DarkLeather, 0.9f + 0.2f * v};
    if (aa < 14) { // laces over the tongue, with eyelets at the sides
        const float row = v * 7.0f;
        const float f = row - std::floor(row);
        // The eyelets are drawn before the laces, at mid-row, where the laces reach their widest
        // point.
        if (std::abs(aa - 12) < 1.6f && std::abs(f - 0.5f) < 0.2f) return {Metal, 1.1f};
        // f rises and falls within each of the seven rows, so the lace's distance from the centre
        // goes 0, 12, 0 degrees. Mirrored by the absolute angle, the two halves meet in the middle
        // at every row border.
        if (std::abs(std::abs(a) - (f < 0.5f ? f : 1 - f) * 24.0f) < 2.2f) return {Lace, 1.0f};
        return {DarkLeather, 1.0f};
    }
    return {Leather, 1.0f + cloth(u, v, 20, 12, 31) - 0.1f * v};
}

Ink bootFoot(float u, float v) {
    const float a = aroundDeg(u), aa = std::abs(a); // a = 0 on top of the foot
    // The sole takes everything past 120 degrees, so the toe cap and heel below end at its edge.
    if (aa > 120) return {Rubber, 0.7f};
    if (std::abs(aa - 112) < 3) return {Stitch, 0.9f};               // welt
    if (v > 0.72f) return {DarkLeather, 1.05f - 0.15f * (aa / 120)}; // toe cap
    if (v < 0.2f) return {DarkLeather, 0.95f};                       // heel counter
    if (aa < 16 && v < 0.55f) {
        const float row = v * 9.0f;
        const float f = row - std::floor(row);
        // The same zigzag as on the shaft, here with nine rows and a reach of 14 degrees.
        if (std::abs(aa - (f < 0.5f ? f : 1 - f) * 28.0f) < 2.6f) return {Lace, 1.0f};
        return {DarkLeather, 1.0f};
    }
    return {Leather, 1.0f + cloth(u, v, 24, 12, 33)};
}

// The seed gives each canvas part its own grain while the colour and strength stay the same.
Ink canvas(float u, float v, int seed) {
    return {Canvas, 1.0f + cloth(u, v, 50, 40, seed)};
}

Ink packBody(float u, float v) {
    const float a = aroundDeg(u), aa = std::abs(a); // aa near 180: the back face
    // Heights run from 62.2 at the top to 37.5 at the bottom.
    const float z = 62.2f - 24.7f * v;
    if (std::abs(aa - 90) < 1.2f) return {DarkCanvas, 0.8f};
    if (aa > 120) {
        // Folds the two halves of the back face together, so each strap or pocket edge is written
        // once and appears on both sides.
        const float b = 180 - aa; // 0 in the middle of the back face
        if (z > 55.0f) {          // the lid flap, with its two buckled straps
            if (std::abs(b - 22) < 4 && z > 49) return {Webbing, 1.0f};
            // The lowest 0.8 units of the flap are darker, which marks its edge against the pack.
            return {DarkCanvas, z < 55.8f ? 0.7f : 1.0f + cloth(u, v, 40, 30, 41)};
        }
        if (std::abs(b - 22) < 4) {
            // A dark band through the middle of the metal reads as the buckle's slot.
            if (within(z, 52.0f, 55.0f)) return {Metal, std::abs(z - 53.5f) < 0.8f ? 0.6f : 1.1f};
            return {Webbing, 1.0f};
        }
        if (b < 16 && within(z, 40.0f, 51.0f)) { // front pocket
            if (b > 14.5f || z < 40.8f || z > 50.2f) return {Stitch, 0.85f};
            return {Canvas, 0.92f + cloth(u, v, 50, 40, 43)};
        }
    }
    return canvas(u, v, 45);
}

void paintGear(PalettePicture& p) {
    p.paint(rg::bootShaft, bootShaft);
    p.paint(rg::bootFoot, bootFoot);
    p.paint(rg::sole, [](float u, float v) {
        // Alternating cells, 12 along and 8 around, make the tread.
        const bool tread = (int(v * 12) + int(u * 8)) % 2 == 0;
        return Ink{Rubber, tread ? 0.55f : 0.7f};
    });
    p.paint(rg::glove, [](float u, float v) {
        // The comparison counts as 1 or 0, so the first 0.12 has shade 1.0 and the rest of the
        // cuff 0.8.
        if (v < 0.3f) return Ink{GloveLeather, 0.8f + 0.2f * (v < 0.12f)};
        const float a = aroundDeg(u);
        if (std::abs(std::abs(a) - 90) < 3) return Ink{Stitch, 0.8f};
        return Ink{GloveLeather, 1.0f + cloth(u, v, 16, 16, 51)};
    });
    p.paint(rg::fingers, [](float u, float v) {
        const float a = aroundDeg(u);
        // Grooves between the fingers on both faces of the hand.
        const float across = std::sin(a * degree);
        // A groove falls where the sideways position times four is close to a whole number. The
        // cosine test keeps grooves off the narrow edges of the hand.
        const bool groove = std::abs(std::cos(a * degree)) > 0.3f &&
                            std::abs(std::fmod(std::abs(across) * 4.0f + 0.5f, 1.0f) - 0.5f) < 0.1f;
        return Ink{GloveLeather, groove && v > 0.15f ? 0.75f : 1.0f - 0.1f * v};
    });
    p.paint(rg::thumb, [](float, float v) { return Ink{GloveLeather, 1.0f - 0.1f * v}; });
    p.paint(rg::pennant, [](float u, float v) {
        if (std::abs(v - 0.5f) < 0.12f) return Ink{PennantGold, 1.1f};
        return Ink{PennantRed, 1.0f + 0.05f * std::cos(u * 12)};
    });
    p.paint(rg::pack, packBody);
    p.paint(rg::packLid, [](float u, float v) {
        // Taking the larger of the two distances gives a square outline, so the border has the
        // same width on all four sides.
        const float r = std::max(std::abs(u - 0.5f), std::abs(v - 0.5f));
        return Ink{DarkCanvas, r > 0.42f ? 0.75f : 1.0f + cloth(u, v, 20, 20, 47)};
    });
    p.paint(rg::pocket, [](float u, float v) {
        if (v < 0.12f || v > 0.9f) return Ink{DarkCanvas, 0.8f};
        if (within(v, 0.12f, 0.4f)) return Ink{DarkCanvas, 1.0f};
        return canvas(u, v, 49);
    });
    p.paint(rg::bedroll, [](float u, float v) {
        const float d = v * 23.2f;
        // The straps lie 6.6 units either side of the middle at 11.6 and are tested before the
        // wool stripes.
        if (std::abs(d - 5.0f) < 1.2f || std::abs(d - 18.2f) < 1.2f) return Ink{DarkLeather, 0.95f};
        if (std::abs(d - 11.6f) < 1.0f || std::abs(d - 2.0f) < 0.5f || std::abs(d - 21.2f) < 0.5f)
            return Ink{WoolStripe, 1.0f};
        return Ink{Wool, 1.0f + cloth(u, v, 30, 30, 53)};
    });
    p.paint(rg::bedrollEnd, [](float u, float v) {
        const float x = u - 0.5f, y = v - 0.5f;
        const float r = std::hypot(x, y) * 2;
        // The angle adds one full cycle per turn, so the spiral joins up where atan2 jumps from pi
        // to -pi. The 4 keeps the value positive, because fmod keeps the sign of its input.
        const float spiral = std::fmod(r * 4.0f + std::atan2(y, x) / (2 * pi) + 4.0f, 1.0f);
        return Ink{Wool, spiral < 0.25f ? 0.6f : 1.0f - 0.2f * r};
    });
    p.paint(rg::strap, [](float u, float v) {
        const float a = aroundDeg(u);
        if (within(v, 0.62f, 0.7f)) return Ink{Metal, 1.1f};
        // Stitching runs along both edges of each face of the strap.
        if (std::abs(std::abs(a) - 60) < 8 || std::abs(std::abs(a) - 120) < 8)
            return Ink{Stitch, 0.9f};
        return Ink{Webbing, 0.95f + cloth(u, v, 10, 60, 55)};
    });
}

const std::vector<Rgb> gearBrown = {
    {132, 82, 44}, {82, 50, 28},    {52, 46, 42},   {214, 190, 140}, {136, 134, 86},
    {92, 96, 60},  {196, 196, 188}, {84, 100, 132}, {214, 70, 50},   {96, 84, 60},
    {200, 40, 32}, {240, 196, 60},  {176, 128, 80}, {224, 206, 160}};
// Fourteen rows in the order of GearInk, matching the brown palette entry for entry.
const std::vector<Rgb> gearArctic = {
    {58, 54, 54},   {34, 32, 32},    {36, 36, 38},   {236, 120, 40},  {218, 112, 38},
    {150, 70, 26},  {210, 210, 214}, {60, 100, 150}, {230, 230, 236}, {44, 44, 48},
    {236, 120, 40}, {60, 60, 66},    {70, 66, 64},   {200, 200, 200}};

// ---------------------------------------------------------------- helmet
enum HelmetInk { Shell, Band, Vent, Underside };

void paintHelmet(PalettePicture& p) {
    p.paint(rg::dome, [](float u, float v) {
        if (v < 0.07f) return Ink{Vent, 1.0f};
        // The band's first and last 0.03 are darker, which gives it an edge on both sides.
        if (v > 0.8f) return Ink{Band, v > 0.97f || v < 0.83f ? 0.8f : 1.0f};
        const float gore = std::fmod(u * 6.0f + 0.5f, 1.0f); // six panels sewn together
        // Dividing by v widens the seam in u as the dome narrows towards its top, so it keeps a
        // similar width on the surface. The floor of 0.2 stops it from spreading over the whole
        // crown.
        if (std::abs(gore - 0.5f) < 0.035f / std::max(0.2f, v)) return Ink{Shell, 0.82f};
        return Ink{Shell, 1.0f + cloth(u, v, 30, 20, 61) - 0.05f * v};
    });
    p.paint(rg::brim, [](float u, float v) {
        // v crosses the brim from the upper side over the edge to the underside.
        if (v < 0.3f) return Ink{Shell, 1.0f + cloth(u, v, 40, 8, 63)};
        if (v < 0.7f) return Ink{Band, 0.85f}; // bound edge
        return Ink{Underside, 0.9f};
    });
}

const std::vector<Rgb> helmetKhaki = {{222, 206, 162}, {112, 78, 46}, {150, 130, 96}, {60, 96, 58}};
const std::vector<Rgb> helmetArctic = {
    {236, 236, 232}, {228, 108, 36}, {120, 120, 124}, {64, 64, 70}};

// ---------------------------------------------------------------- chrome, lamp, hair
void paintChrome(PalettePicture& p) {
    // A reflected world: bright sky above a hard horizon, warm ground below.
    p.fill([](float u, float v) {
        const float streak = 0.08f * std::sin(u * 19.0f + v * 3.0f);
        // The sky fades from 1.35 at the top to about 0.97 just above the horizon, so the bright
        // line at 1.45 stands out sharply.
        if (v < 0.47f) return Ink{0, 1.35f - v * 0.8f + streak};
        if (v < 0.53f) return Ink{0, 1.45f};
        // Material 1 is the second colour of the two-entry palette given in buildTextures().
        return Ink{1, 1.0f - (v - 0.5f) * 0.9f + streak};
    });
}

void paintLamp(PalettePicture& p) {
    p.fill([](float u, float v) {
        const float r = std::hypot(u - 0.5f, v - 0.5f) * 2;
        // Everything beyond 0.86 of the radius, corners included, is the rim material.
        if (r > 0.86f) return Ink{1, 1.0f};
        return Ink{0, 1.3f - 0.3f * r};
    });
}

void paintHair(PalettePicture& p) {
    p.fill([](float u, float v) {
        const float strand = valueNoise(u * 96, v * 5, 71);
        // The strands vary by up to 0.5 in shade and the whole picture darkens by 0.15 towards the
        // bottom.
        return Ink{0, 0.65f + 0.5f * strand - 0.15f * v};
    });
}

// The picture must have been painted for the same slot, because the size comes from the slot and
// the indices from the picture.
mdl::TextureDesc texture(const char* name, int slot, const PalettePicture& picture,
                         const std::vector<Rgb>& palette, int flags = 0) {
    mdl::TextureDesc t;
    t.name = name;
    t.flags = flags;
    t.width = textureSizes[slot].width;
    t.height = textureSizes[slot].height;
    t.indices = picture.indices();
    t.palette = makePalette(palette);
    return t;
}

// Sizes the picture from the slot before painting, so width and height agree with what texture()
// later reports.
PalettePicture painted(int slot, void (*painter)(PalettePicture&)) {
    PalettePicture p(textureSizes[slot].width, textureSizes[slot].height);
    painter(p);
    return p;
}

} // namespace

CharacterTextures buildTextures() {
    // Each picture is painted once and then shared by its colour variants, which differ only in
    // name and palette.
    const PalettePicture face = painted(FaceSlot, paintFace);
    const PalettePicture jacket = painted(JacketSlot, paintJacket);
    const PalettePicture trousers = painted(TrousersSlot, paintTrousers);
    const PalettePicture gear = painted(GearSlot, paintGear);
    const PalettePicture helmet = painted(HelmetSlot, paintHelmet);
    const PalettePicture chrome = painted(ChromeSlot, paintChrome);
    const PalettePicture lamp = painted(LampSlot, paintLamp);
    const PalettePicture hair = painted(HairSlot, paintHair);

    CharacterTextures out;
    auto& t = out.textures;
    // The order of these calls fixes the texture numbers used by the skin families below: the face
    // is 0 and the black hair is 12.
    t.push_back(texture("face.pal", FaceSlot, face, facePalette));
    t.push_back(texture("jacket_khaki.pal", JacketSlot, jacket, jacketKhaki));
    t.push_back(texture("jacket_arctic.pal", JacketSlot, jacket, jacketArctic));
    t.push_back(texture("trousers_olive.pal", TrousersSlot, trousers, trousersOlive));
    t.push_back(texture("trousers_arctic.pal", TrousersSlot, trousers, trousersArctic));
    t.push_back(texture("gear_brown.pal", GearSlot, gear, gearBrown));
    t.push_back(texture("gear_arctic.pal", GearSlot, gear, gearArctic));
    t.push_back(texture("helmet_khaki.pal", HelmetSlot, helmet, helmetKhaki));
    t.push_back(texture("helmet_arctic.pal", HelmetSlot, helmet, helmetArctic));
    t.push_back(texture("chrome.pal", ChromeSlot, chrome, {{176, 190, 210}, {150, 120, 92}},
                        textureChrome));
    t.push_back(texture("lamp_glass.pal", LampSlot, lamp, {{255, 226, 150}, {150, 150, 150}},
                        textureFlatShade));
    t.push_back(texture("hair_brown.pal", HairSlot, hair, {{124, 78, 40}}));
    t.push_back(texture("hair_black.pal", HairSlot, hair, {{48, 42, 44}}));
    // Both families list the same parts in the same order, so a column always means one part. The
    // jacket is 1 or 2, while the face, chrome and lamp (0, 9 and 10) are shared. Inserting a
    // texture above shifts the later numbers, and both rows must follow.
    out.skinFamilies = {{0, 1, 3, 5, 7, 9, 10, 11}, {0, 2, 4, 6, 8, 9, 10, 12}};
    return out;
}

} // namespace character
