// The body: hips and legs in trousers, boots, the jacket with its sleeves, gloves, scarf, and the
// backpack with bedroll, straps, side pockets and radio antenna.
//
// Parts overlap where they meet (a sleeve starts inside the shoulder, a boot shaft over the
// trouser leg), so no gap opens when the joints turn. A limb's rings above a joint follow the upper
// bone and those below it the lower bone, so the strip across the joint stretches like cloth.
#include "tools/character/geometry.h"

#include "tools/character/geometry_parts.h"
#include "tools/character/layout.h"

#include <cmath>

namespace character {

namespace {

namespace rg = regions;

// Builds the meshes of two body parts out of lofts, which are rows of rings that each carry a
// centre, two radii and a bone. The add functions lay the rings out in the rest pose, measured
// from restOrigin or in plain model coordinates, set segments, region and caps, and hand each loft
// to the SubModelBuilder they are given. The two build functions own those builders and call
// finish once everything has been added. Left and right limbs share one function, where s is +1
// for the left and -1 for the right.
const Vec3 up{0, 0, 1};
const Vec3 forward{1, 0, 0};

void addHips(SubModelBuilder& b) {
    struct Level {
        float z, rx, ry;
    };
    // Listed from the bottom up. From z 17.5 upwards the jacket surrounds these rings, so its
    // radii have to stay larger: at z 32 the hips are 8.4 by 11.4 and the jacket 9.2 by 12.2.
    const Level levels[] = {{13, 5.5f, 8.0f},
                            {16, 7.8f, 11.6f},
                            {21, 8.8f, 12.6f},
                            {27, 8.8f, 12.2f},
                            {32, 8.4f, 11.4f}};
    Loft loft;
    for (const Level& l : levels) {
        Ring r;
        r.centre = {0, 0, l.z};
        r.ru = l.rx;
        r.rv = l.ry;
        r.bone = Pelvis;
        // t runs against the ring order, from 1 at the bottom (z 13) to 0 at the waist (z 32). The
        // divisor 19 is that height range, so it has to change with the first or last level.
        r.t = (32 - l.z) / 19.0f;
        loft.rings.push_back(r);
    }
    loft.segments = 16;
    loft.exponent = 2.3f;
    loft.region = rg::hips;
    loft.start = {CapKind::Pole, 2.0f};
    loft.end = {CapKind::Flat, 0, &rg::trousersCap};
    b.add(loft);
}

void addLeg(SubModelBuilder& b, Side side) {
    const float s = side == Side::Left ? 1.0f : -1.0f;
    const LegBones leg = legBones(side);
    const Vec3 hip = restOrigin(leg.thigh);
    // The knee lies between the rows at 32.5 and 35.5, where the bone changes from thigh to shin.
    // Keeping those two rows close together confines the stretching to a short strip of cloth.
    Loft trousers;
    trousers.rings = tube(hip + Vec3{0, 0, 5}, hip + Vec3{0, 0, -56}, forward,
                          {{0, 5.8f, 5.8f, leg.thigh},
                           {5, 6.6f, 6.3f, leg.thigh},
                           {14, 6.6f, 6.3f, leg.thigh},
                           {24, 6.0f, 5.8f, leg.thigh},
                           {32.5f, 5.3f, 5.2f, leg.thigh},
                           {35.5f, 5.4f, 5.2f, leg.shin},
                           {39, 4.9f, 4.8f, leg.shin},
                           {46, 4.5f, 4.5f, leg.shin},
                           {53, 4.3f, 4.3f, leg.shin},
                           {56, 4.0f, 4.0f, leg.shin}});
    // Trousers hang a little wider at the outside of the thigh.
    for (Ring& r : trousers.rings) r.centre.y += s * 0.3f;
    trousers.segments = 12;
    trousers.region = rg::leg;
    trousers.start = {CapKind::Flat, 0, &rg::trousersCap};
    trousers.end = {CapKind::Flat, 0, &rg::trousersCap};
    // The rings already stand on their own side by now, through restOrigin and s, so this call is
    // not what places the leg. The right-hand lofts of the legs and arms all get it just before
    // they are added.
    if (side == Side::Right) mirrorRings(trousers.rings);
    b.add(trousers);

    const Vec3 ankle = restOrigin(leg.foot);
    Loft shaft;
    // The first number in a row is measured along the tube in model units: from 13 above the ankle
    // to 2 below is 15, the value of the last row. All rows follow the shin, so the shaft stays
    // rigid while the foot turns inside its lower end.
    shaft.rings = tube(ankle + Vec3{0, 0, 13}, ankle + Vec3{0, 0, -2}, forward,
                       {{0, 4.9f, 4.9f, leg.shin},
                        {1.2f, 5.3f, 5.3f, leg.shin},
                        {3.0f, 5.1f, 5.1f, leg.shin},
                        {9, 4.7f, 4.6f, leg.shin},
                        {15, 4.6f, 4.4f, leg.shin}});
    shaft.segments = 12;
    shaft.region = rg::bootShaft;
    shaft.start = {CapKind::Flat, 0, &rg::sole};
    if (side == Side::Right) mirrorRings(shaft.rings);
    b.add(shaft);

    // The foot runs heel to toe along +x; the toe rings follow the toe bone.
    struct Section {
        float x, z, half, width;
        int bone;
    };
    // x and z are model coordinates and only y is taken from the ankle. The centre sinks as the
    // half height shrinks, which keeps the underside near z -40: -35.4 - 4.6 at the ankle and
    // -37.7 - 2.3 at the toe.
    const Section foot[] = {
        {-6.0f, -36.6f, 3.2f, 3.6f, leg.foot}, {-4.5f, -35.6f, 4.3f, 4.3f, leg.foot},
        {0.0f, -35.4f, 4.6f, 4.5f, leg.foot},  {5.0f, -36.4f, 3.6f, 4.7f, leg.foot},
        {8.5f, -37.2f, 2.8f, 4.8f, leg.foot},  {11.5f, -37.5f, 2.5f, 4.7f, leg.toe},
        {14.5f, -37.7f, 2.3f, 4.2f, leg.toe}};
    Loft boot;
    for (const Section& f : foot) {
        Ring r;
        r.centre = {f.x, ankle.y + s * 0.3f, f.z};
        // With u pointing up, ru is the half height of the foot and rv its half width.
        r.u = up;
        r.v = cross(forward, up); // -y: the ring turns about +x
        r.ru = f.half;
        r.rv = f.width;
        r.bone = f.bone;
        // Proportional to distance: the heel ring at x -6 gives 0 and the toe ring at 14.5 gives
        // 1.
        r.t = (f.x + 6.0f) / 20.5f;
        boot.rings.push_back(r);
    }
    boot.segments = 12;
    boot.exponent = 2.8f;
    boot.region = rg::bootFoot;
    boot.start = {CapKind::Pole, 1.2f};
    boot.end = {CapKind::Pole, 1.4f};
    if (side == Side::Right) mirrorRings(boot.rings);
    b.add(boot);

    Loft sole;
    const float soleX[] = {-6.6f, -5.5f, 3.0f, 9.0f, 13.5f, 15.8f};
    const float soleW[] = {3.4f, 4.2f, 4.6f, 5.0f, 4.7f, 3.6f};
    for (int i = 0; i < 6; ++i) {
        Ring r;
        // The centre is raised by exactly the vertical radius of 0.9, so the bottom of the sole
        // rests on groundZ. Change both values together.
        r.centre = {soleX[i], ankle.y + s * 0.3f, groundZ + 0.9f};
        r.u = up;
        r.v = cross(forward, up);
        r.ru = 0.9f;
        r.rv = soleW[i];
        // The switch at x 10 falls between the boot's last foot ring (8.5) and its first toe ring
        // (11.5). Sole and boot therefore bend at the same place; a limit outside that gap would
        // pull them apart when the toe turns.
        r.bone = soleX[i] > 10 ? leg.toe : leg.foot;
        // Here t counts rings instead of distance, so the 1.1 units at the heel and the 8.5 units
        // behind the ball of the foot each take up a fifth of the range.
        r.t = float(i) / 5.0f;
        sole.rings.push_back(r);
    }
    sole.segments = 12;
    sole.exponent = 5;
    sole.region = rg::sole;
    sole.start = {CapKind::Flat};
    sole.end = {CapKind::Flat};
    if (side == Side::Right) mirrorRings(sole.rings);
    b.add(sole);
}

void addJacket(SubModelBuilder& b) {
    struct Level {
        float z, x, rx, ry;
    };
    const Level levels[] = {{17.5f, 0.0f, 10.4f, 13.6f}, {20, 0.0f, 10.1f, 13.3f},
                            {26, 0.0f, 9.6f, 12.7f},     {32, 0.3f, 9.2f, 12.2f},
                            {39, 0.5f, 9.6f, 12.8f},     {46, 0.7f, 10.2f, 13.6f},
                            {52, 0.6f, 10.3f, 14.2f},    {56.5f, 0.2f, 9.6f, 14.4f},
                            {59.8f, -0.2f, 7.6f, 12.2f}, {62, -0.2f, 5.2f, 7.0f}};
    Loft loft;
    for (const Level& l : levels) {
        Ring r;
        r.centre = {l.x, 0, l.z};
        r.ru = l.rx;
        r.rv = l.ry;
        // The hem up to z 26 moves with the hips it covers, the rings at 32 and 39 with the spine,
        // and those from 46 up with the chest. The cloth stretches between 26 and 32 and between
        // 39 and 46.
        r.bone = l.z < 30 ? Pelvis : (l.z < 44 ? Spine : Chest);
        r.t = (62 - l.z) / 44.5f;
        loft.rings.push_back(r);
    }
    loft.segments = 20;
    loft.exponent = 2.4f;
    loft.region = rg::torso;
    loft.start = {CapKind::Flat, 0, &rg::torsoCap};
    loft.end = {CapKind::Flat, 0, &rg::torsoCap};
    b.add(loft);
}

void addArm(SubModelBuilder& b, Side side) {
    const ArmBones arm = armBones(side);
    const Vec3 shoulder = restOrigin(arm.upperArm);
    const float s = side == Side::Left ? 1.0f : -1.0f;
    Loft sleeve;
    // The tube starts 5.5 above the shoulder joint, so the row at 5.5 lies level with it and the
    // narrower rows before it round off the top. The elbow strip lies between 24 and 27.5, and the
    // wider row at 41.5 forms the cuff.
    sleeve.rings = tube(shoulder + Vec3{0, 0, 5.5f}, shoulder + Vec3{0, 0, -37.5f}, forward,
                        {{1.0f, 2.2f, 2.0f, arm.upperArm},
                         {2.6f, 3.9f, 3.7f, arm.upperArm},
                         {5.5f, 4.6f, 4.4f, arm.upperArm},
                         {11, 4.4f, 4.2f, arm.upperArm},
                         {19, 4.1f, 4.0f, arm.upperArm},
                         {24, 4.0f, 3.9f, arm.upperArm},
                         {27.5f, 4.0f, 3.9f, arm.forearm},
                         {33, 3.9f, 3.7f, arm.forearm},
                         {39, 3.6f, 3.5f, arm.forearm},
                         {41.5f, 4.1f, 4.0f, arm.forearm},
                         {43, 3.6f, 3.5f, arm.forearm}});
    sleeve.segments = 12;
    sleeve.region = rg::sleeve;
    sleeve.start = {CapKind::Pole, 1.4f};
    sleeve.end = {CapKind::Flat, 0, &rg::torsoCap};
    if (side == Side::Right) mirrorRings(sleeve.rings);
    b.add(sleeve);

    const Vec3 wrist = restOrigin(arm.hand);
    Loft hand;
    hand.rings = tube(wrist + Vec3{0, 0, 3}, wrist + Vec3{0, 0, -7}, forward,
                      {{0, 3.3f, 3.3f, arm.hand},
                       {1.6f, 3.6f, 3.5f, arm.hand},
                       {3.0f, 3.1f, 2.7f, arm.hand},
                       {6.0f, 3.4f, 2.1f, arm.hand},
                       {9.0f, 3.4f, 1.9f, arm.hand}});
    hand.segments = 10;
    hand.exponent = 2.5f;
    hand.region = rg::glove;
    hand.start = {CapKind::Flat, 0, &rg::glove};
    if (side == Side::Right) mirrorRings(hand.rings);
    b.add(hand);

    const Vec3 knuckles = restOrigin(arm.fingers);
    Loft fingers;
    // The first ring, 3.35 by 1.9, nearly matches the last ring of the hand, 3.4 by 1.9, so the
    // two lofts read as one glove although the fingers turn on their own bone.
    fingers.rings = tube(knuckles + Vec3{0, 0, 0.5f}, knuckles + Vec3{0, 0, -6}, forward,
                         {{0, 3.35f, 1.9f, arm.fingers},
                          {3.0f, 3.2f, 1.8f, arm.fingers},
                          {5.2f, 2.9f, 1.7f, arm.fingers}});
    fingers.segments = 10;
    fingers.exponent = 2.5f;
    fingers.region = rg::fingers;
    fingers.end = {CapKind::Pole, 1.5f};
    if (side == Side::Right) mirrorRings(fingers.rings);
    b.add(fingers);

    // The thumb sits at the front of the palm, towards the body.
    Loft thumb;
    // The -s on y puts the thumb on the inner side of either hand. All its rings follow the hand
    // bone, so it stays still when the fingers curl.
    thumb.rings = tube(
        wrist + Vec3{1.8f, -s * 1.3f, -3.0f}, wrist + Vec3{3.6f, -s * 2.2f, -8.5f}, forward,
        {{0, 1.2f, 1.1f, arm.hand}, {3, 1.15f, 1.05f, arm.hand}, {5.2f, 1.0f, 0.95f, arm.hand}});
    thumb.segments = 8;
    thumb.region = rg::thumb;
    thumb.start = {CapKind::Pole, 0.8f};
    thumb.end = {CapKind::Pole, 1.0f};
    if (side == Side::Right) mirrorRings(thumb.rings);
    b.add(thumb);
}

void addScarf(SubModelBuilder& b) {
    // A roll of cloth around the neck base, knotted at the front left with a hanging end.
    Loft roll;
    const int steps = 12;
    // Rings stand 30 degrees apart and stop at 330, because the closed loft joins the last ring to
    // the first. A ring at 360 degrees would duplicate ring 0.
    for (int i = 0; i < steps; ++i) {
        const float a = 2 * pi * float(i) / float(steps);
        // The ring dips towards the front: z is 61.1 at the throat (a = 0) and 62.1 at the nape.
        const Vec3 centre{0.6f + 6.4f * std::cos(a), 7.4f * std::sin(a),
                          61.6f - 0.5f * std::cos(a)};
        const Vec3 tangent = normalized(Vec3{-6.4f * std::sin(a), 7.4f * std::cos(a), 0});
        Ring r;
        r.centre = centre;
        r.u = normalized(Vec3{std::cos(a), std::sin(a), 0});
        // The tangent and u are both level, so v points straight down. That makes ru the thickness
        // of the roll outwards from the neck and rv its vertical one.
        r.v = cross(tangent, r.u);
        r.ru = 2.1f;
        r.rv = 1.9f;
        // The three front rings, at 330, 0 and 30 degrees, follow the neck together with the knot;
        // the rest lie on the chest. Giving the knot another bone would let it slide off the roll.
        r.bone = i == 0 || i == 1 || i == steps - 1 ? Neck : Chest;
        r.t = float(i) / float(steps);
        roll.rings.push_back(r);
    }
    roll.closed = true;
    roll.segments = 8;
    roll.region = rg::scarf;
    b.add(roll);

    Loft knot = ellipsoid({6.9f, 2.4f, 61.0f}, {2.3f, 2.5f, 2.1f}, Neck, rg::scarf, 8, 4);
    b.add(knot);

    const Vec3 root = restOrigin(Scarf);
    Loft tail;
    // All three rings follow the Scarf bone, so the tail swings as one stiff piece. It gets wider
    // and thinner towards its free end.
    tail.rings = tube(root + Vec3{1.5f, 0.4f, -0.5f}, root + Vec3{3.2f, 1.6f, -13.5f}, forward,
                      {{0, 0.9f, 2.0f, Scarf}, {6, 0.7f, 2.4f, Scarf}, {13.2f, 0.5f, 2.8f, Scarf}});
    tail.segments = 8;
    tail.exponent = 3;
    tail.region = rg::scarfTail;
    tail.end = {CapKind::Flat};
    b.add(tail);
}

// Straps run from the top of the pack over the shoulders and down the chest; their flat side
// faces away from the body's core.
Vec3 awayFromChest(Vec3 p) {
    // Measures from a line across the body at x 0, z 48, ignoring y. A point on top of the
    // shoulder (-1, 64) gives a direction almost straight up, and one on the chest (10.9, 46)
    // almost straight forward. A point on the line itself has no direction, so straps must keep
    // clear of it.
    return normalized(Vec3{p.x, 0, p.z - 48});
}

void addPack(SubModelBuilder& b, bool expedition) {
    Loft pack;
    struct Level {
        float z, rx, ry;
    };
    const Level levels[] = {{37.5f, 4.6f, 8.8f},
                            {38.8f, 5.6f, 10.0f},
                            {50, 6.0f, 10.4f},
                            {60.5f, 5.6f, 10.0f},
                            {62.2f, 4.6f, 8.8f}};
    for (const Level& l : levels) {
        Ring r;
        r.centre = {-16.4f, 0, l.z};
        r.ru = l.rx;
        r.rv = l.ry;
        r.bone = Backpack;
        r.t = (62.2f - l.z) / 24.7f;
        pack.rings.push_back(r);
    }
    pack.segments = 16;
    pack.exponent = 4;
    pack.region = rg::pack;
    pack.start = {CapKind::Flat, 0, &rg::packLid};
    pack.end = {CapKind::Flat, 0, &rg::packLid};
    b.add(pack);
    // The light pack ends here; the bedroll and side pockets belong to the expedition pack alone.
    if (!expedition) return;

    Loft roll;
    // The roll's centre is at z 65.6 with a radius of about 4, so it sinks roughly half a unit
    // into the pack's top at 62.2 and shows no gap. The smaller radius in the middle row draws it
    // in at y 0.
    roll.rings = tube({-16.4f, -11.6f, 65.6f}, {-16.4f, 11.6f, 65.6f}, up,
                      {{0, 3.9f, 3.9f, Backpack},
                       {0.8f, 4.1f, 4.1f, Backpack},
                       {6, 4.0f, 4.0f, Backpack},
                       {11.6f, 3.9f, 3.9f, Backpack},
                       {17.2f, 4.0f, 4.0f, Backpack},
                       {22.4f, 4.1f, 4.1f, Backpack},
                       {23.2f, 3.9f, 3.9f, Backpack}});
    roll.segments = 12;
    roll.region = rg::bedroll;
    roll.start = {CapKind::Flat, 0, &rg::bedrollEnd};
    roll.end = {CapKind::Flat, 0, &rg::bedrollEnd};
    b.add(roll);

    for (float s : {1.0f, -1.0f}) {
        Loft pocket;
        // Centred at 10.6 with a half depth of 2, while the pack's side is at about 10.4, so the
        // inner half of the pocket is buried in the pack.
        pocket.rings = tube({-16.0f, s * 10.6f, 41}, {-16.0f, s * 10.6f, 53}, forward,
                            {{0, 3.2f, 1.6f, Backpack},
                             {1, 3.6f, 2.0f, Backpack},
                             {11, 3.6f, 2.0f, Backpack},
                             {12, 3.2f, 1.6f, Backpack}});
        pocket.segments = 12;
        pocket.exponent = 4;
        pocket.region = rg::pocket;
        pocket.start = {CapKind::Flat};
        pocket.end = {CapKind::Flat};
        b.add(pocket);
    }
}

void addStraps(SubModelBuilder& b) {
    for (float s : {1.0f, -1.0f}) {
        Loft strap;
        // The first point lies about one unit inside the pack, whose front face is near x -10.8,
        // and so hides the join when the pack swings. The straps follow the chest and spine
        // instead of the Backpack bone, with the change between z 46 and 38 to suit the jacket
        // beneath.
        strap.rings = pathRings({{{-11.8f, s * 8.2f, 60.5f}, 0.6f, 1.5f, Chest},
                                 {{-7.5f, s * 8.6f, 63.2f}, 0.6f, 1.5f, Chest},
                                 {{-1.0f, s * 8.8f, 64.0f}, 0.6f, 1.5f, Chest},
                                 {{5.5f, s * 8.6f, 61.2f}, 0.6f, 1.5f, Chest},
                                 {{9.8f, s * 8.2f, 55.0f}, 0.6f, 1.5f, Chest},
                                 {{10.9f, s * 8.0f, 46.0f}, 0.6f, 1.5f, Chest},
                                 {{10.0f, s * 8.0f, 38.0f}, 0.6f, 1.5f, Spine}},
                                awayFromChest);
        strap.segments = 8;
        strap.exponent = 4;
        strap.region = rg::strap;
        strap.start = {CapKind::Flat};
        strap.end = {CapKind::Flat};
        b.add(strap);
    }
}

void addAntenna(SubModelBuilder& b) {
    const Vec3 base = restOrigin(Antenna);
    const Vec3 tip = restOrigin(Vane);
    Loft rod;
    // The rod follows Antenna while the ball and flag follow Vane, so the flag can swing on its
    // own at the tip.
    rod.rings = tube(base, tip + Vec3{0, 0, -0.5f}, forward,
                     {{0, 0.75f, 0.75f, Antenna},
                      {1.5f, 0.55f, 0.55f, Antenna},
                      {26.5f, 0.38f, 0.38f, Antenna}});
    rod.segments = 6;
    rod.region = rg::chrome;
    b.add(rod);

    Loft ball = ellipsoid(tip + Vec3{0, 0, 0.6f}, {1.5f, 1.5f, 1.5f}, Vane, rg::pennant, 8, 4);
    b.add(ball);

    Loft flag;
    flag.rings =
        tube(tip + Vec3{-0.2f, 0, -3.0f}, tip + Vec3{-7.5f, 0, -3.0f}, up,
             {{0, 2.0f, 0.22f, Vane}, {3.5f, 1.5f, 0.2f, Vane}, {7.3f, 0.6f, 0.18f, Vane}});
    flag.segments = 8;
    flag.exponent = 4;
    flag.region = rg::pennant;
    flag.end = {CapKind::Flat};
    b.add(flag);
}

void addNeck(SubModelBuilder& b) {
    Loft neck;
    // The bones run Chest, Neck, Neck, Head, so the skin stretches over the joints at both ends.
    // The lower end starts at z 57, 5 units below the top of the jacket, and no caps are set here.
    neck.rings = tube({0.3f, 0, 57}, {1.6f, 0, 72}, forward,
                      {{0, 4.6f, 4.8f, Chest},
                       {4.5f, 4.4f, 4.5f, Neck},
                       {9, 4.4f, 4.5f, Neck},
                       {13, 4.6f, 4.8f, Head}});
    neck.segments = 10;
    neck.region = regions::neck;
    b.add(neck);
}

} // namespace

mdl::BodyPartDesc buildBodyPart() {
    SubModelBuilder b("explorer body");
    addHips(b);
    addLeg(b, Side::Left);
    addLeg(b, Side::Right);
    addJacket(b);
    addNeck(b);
    addArm(b, Side::Left);
    addArm(b, Side::Right);
    addScarf(b);
    addStraps(b);
    mdl::BodyPartDesc part;
    part.name = "body";
    part.subModels.push_back(b.finish());
    return part;
}

mdl::BodyPartDesc buildPackPart() {
    // The full pack is pushed first, giving it index 0 in the part, and the light pack index 1.
    // The antenna goes into the full pack only, whereas the straps belong to the body and stay
    // with either pack.
    SubModelBuilder full("expedition pack");
    addPack(full, true);
    addAntenna(full);
    SubModelBuilder light("light pack");
    addPack(light, false);
    mdl::BodyPartDesc part;
    part.name = "pack";
    part.bodyDivisor = 2;
    part.subModels.push_back(full.finish());
    part.subModels.push_back(light.finish());
    return part;
}

} // namespace character
