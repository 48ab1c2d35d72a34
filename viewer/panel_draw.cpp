// GL submission only: the segments, rows and triangles come from mesh_overlays.h, bone_list.h,
// sequence_list.h and view_presets.h.
#include "viewer/panel_draw.h"

#include "studio/mesh_prepare.h"
#include "viewer/glyph_atlas.h"
#include "viewer/mesh_overlays.h"
#include "viewer/model_survey.h"
#include "viewer/overlay_draw.h"

#include <GL/freeglut.h>

#include <algorithm>

namespace viewer {

namespace {

constexpr int lineHeight = 15, charWidth = 8;

void backing(int x0, int y0, int x1, int y1) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(0.04f, 0.04f, 0.05f, 0.85f);
    glRecti(x0, y0, x1, y1);
    glDisable(GL_BLEND);
}

// Lines on a dark box at (left, top); the first is a title, a line starting with '>' is the
// marked row (drawn on a highlight bar).
void textBox(const std::vector<std::string>& lines, int left, int top) {
    std::size_t longest = 0;
    for (const auto& l : lines) longest = std::max(longest, l.size());
    const int w = int(longest) * charWidth + 16, h = int(lines.size()) * lineHeight + 8;
    backing(left, top, left + w, top + h);
    // A bar covers only its own line's rows, so the bars go first and the text after in one draw.
    std::vector<GlyphVertex> quads;
    int y = top + lineHeight;
    for (std::size_t i = 0; i < lines.size(); ++i, y += lineHeight) {
        TextColour colour{0.85f, 0.88f, 0.92f};
        if (!lines[i].empty() && lines[i][0] == '>') {
            glColor3f(0.1f, 0.45f, 0.75f);
            glRecti(left + 2, y - lineHeight + 4, left + w - 2, y + 3);
            colour = {1.0f, 1.0f, 1.0f};
        } else if (i == 0) {
            colour = {1.0f, 0.85f, 0.45f};
        }
        appendTextQuads(quads, left + 8, y, lines[i], colour);
    }
    drawGlyphs(quads);
}

void vertex(const Vec3& p) {
    glVertex3f(p.x, p.y, p.z);
}

Vec3 along(const Vec3& p, const Vec3& d, float k) {
    return {p.x + d.x * k, p.y + d.y * k, p.z + d.z * k};
}

// The light's arrow: from beyond the model towards its middle, along the light's travel, with a
// head at the model's end.
void drawLightArrow(const ViewerSession& s, const Vec3& centre, float r) {
    const Vec3 travel = lightTravel(s.panels.light);
    const Vec3 tail = along(centre, travel, -1.6f * r), head = along(centre, travel, -0.7f * r);
    // Two barbs in a plane holding the travel direction.
    Vec3 side{-travel.y, travel.x, 0.0f};
    if (side.x * side.x + side.y * side.y < 1e-6f) side = {1, 0, 0};
    normalizeVec3(side);
    const Vec3 back = along(head, travel, -0.2f * r);
    glLineWidth(4.0f);
    glColor3f(1.0f, 0.45f, 0.0f);
    glBegin(GL_LINES);
    vertex(tail), vertex(head);
    vertex(head), vertex(along(back, side, 0.1f * r));
    vertex(head), vertex(along(back, side, -0.1f * r));
    glEnd();
}

} // namespace

void drawSceneMarks(ViewerSession& s) {
    PanelState& in = s.panels;
    const bool bone = in.selectedBone >= 0 && (in.boneList || s.settings.skeleton);
    const bool arrow = !(in.light == overheadLight);
    if (!in.normals && !bone && !arrow) return;
    glPushMatrix();
    glRotatef(-90.0f, 1.0f, 0.0f, 0.0f); // model space, as drawStandingModel
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT | GL_POINT_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    // Sizes from the framing, not from the pose: nothing here poses the model again, the draw
    // just did (boneTransforms).
    const float radius = std::max(s.camera.sceneRadius, 1e-3f);
    if (in.normals) {
        in.normalPoints.clear();
        const ModelHeader& h = s.instance.header();
        for (int part = 0; part < h.bodyPartCount; ++part) {
            selectSubModel(s.instance, part);
            const SubModelRecord* sub = s.instance.currentSubModel;
            auto pairs = in.normalPairs.find(sub);
            if (pairs == in.normalPairs.end())
                pairs = in.normalPairs.emplace(sub, vertexNormalPairs(s.instance, *sub)).first;
            appendNormalLines(s.instance, *sub, pairs->second, radius * 0.04f, in.normalPoints);
        }
        glLineWidth(1.0f);
        glColor3f(0.2f, 1.0f, 1.0f);
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, sizeof(Vec3), in.normalPoints.data());
        glDrawArrays(GL_LINES, 0, GLsizei(in.normalPoints.size()));
        glDisableClientState(GL_VERTEX_ARRAY);
    }
    glDisable(GL_DEPTH_TEST); // the bone and the arrow show through the mesh
    if (bone && in.selectedBone < boneCount(s.instance)) {
        const std::vector<Joint> joints = posedJoints(s.instance);
        const Joint& j = joints[std::size_t(in.selectedBone)];
        glLineWidth(5.0f);
        glColor3f(1.0f, 0.2f, 1.0f);
        glBegin(GL_LINES);
        if (j.parent >= 0) vertex(joints[std::size_t(j.parent)].position), vertex(j.position);
        glEnd();
        glPointSize(10.0f);
        glBegin(GL_POINTS);
        vertex(j.position);
        glEnd();
        const BoneAxes a = boneAxes(in.selectedBone);
        glLineWidth(3.0f);
        glBegin(GL_LINES);
        for (int k = 0; k < 3; ++k) {
            glColor3f(k == 0 ? 1.0f : 0.0f, k == 1 ? 1.0f : 0.0f, k == 2 ? 1.0f : 0.0f);
            vertex(a.origin), vertex(along(a.origin, a.axis[k], radius * 0.15f));
        }
        glEnd();
    }
    if (arrow) {
        // The camera's target in model space (world (x, y, z) is model (x, -z, y)).
        const Vec3& t = s.camera.target;
        drawLightArrow(s, {t.x, -t.z, t.y}, radius);
    }
    glPopAttrib();
    glPopMatrix();
}

bool uvViewShown(const ViewerSession& s) {
    return s.panels.uvTexture >= 0 && s.panels.uvTexture < int(s.panels.textures.size());
}

void drawUvView(ViewerSession& s, int width, int height) {
    const PanelState& in = s.panels;
    if (!uvViewShown(s)) return;
    glClearColor(0.08f, 0.08f, 0.09f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Skin changes (S) redraw the lines; nothing else changes which triangles use a texture.
    const StoredTexture& t = in.textures[std::size_t(in.uvTexture)];
    const std::vector<TextureFacts> facts = textures(s.instance);
    beginPixels(width, height);
    // Below the overlay's lines (drawn over this view) and the view's own title.
    const int titleY = 10 + 8 * lineHeight + 12, top = titleY + 10;
    const Fit fit = fitTexture(t.width, t.height, width - 20, height - top - 30);
    const float x0 = 10 + fit.left, y0 = float(top) + fit.top;
    const float x1 = x0 + float(t.width) * fit.scale, y1 = y0 + float(t.height) * fit.scale;
    drawTexturePicture(facts[std::size_t(in.uvTexture)].glName, x0, y0, x1, y1);
    PanelState::UvLines& lines = s.panels.uvLines;
    if (lines.texture != in.uvTexture || lines.skinFamily != s.instance.skinFamily) {
        lines = {in.uvTexture, s.instance.skinFamily,
                 uvEdgeLines(uvTriangles(s.instance, in.uvTexture))};
    }
    glLineWidth(1.0f);
    glColor3f(1.0f, 1.0f, 0.0f);
    glPushMatrix();
    glTranslatef(x0, y0, 0.0f);
    glScalef(fit.scale, fit.scale, 1.0f);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, lines.points.data());
    glDrawArrays(GL_LINES, 0, GLsizei(lines.points.size() / 2));
    glDisableClientState(GL_VERTEX_ARRAY);
    glPopMatrix();
    char line[200];
    std::snprintf(line, sizeof line, "UV view: texture %d/%d %s %dx%d at %gx   U next   E export",
                  in.uvTexture, int(in.textures.size()), t.name.c_str(), t.width, t.height,
                  double(fit.scale));
    std::vector<GlyphVertex> quads;
    appendTextQuads(quads, 10, titleY, line, {1.0f, 0.85f, 0.45f});
    drawGlyphs(quads);
    endPixels();
}

void drawPanels(ViewerSession& s, int width, int height) {
    const PanelState& in = s.panels;
    beginPixels(width, height);
    const int rows = std::max(1, (height - 60) / lineHeight - 5);
    int left = width;
    if (in.sequenceList) {
        const auto lines = sequenceListLines(in.sequenceRows, s.instance.sequenceIndex,
                                             in.boneList ? rows / 2 : rows, in.typed);
        std::size_t longest = 0;
        for (const auto& l : lines) longest = std::max(longest, l.size());
        left = width - int(longest) * charWidth - 26;
        textBox(lines, left, 10);
    }
    if (in.boneList) {
        const auto lines =
            boneListLines(in.boneRows, in.selectedBone, in.sequenceList ? rows / 2 - 3 : rows);
        std::size_t longest = 0;
        for (const auto& l : lines) longest = std::max(longest, l.size());
        const int top = in.sequenceList ? height / 2 + 10 : 10;
        textBox(lines, std::min(left, width - int(longest) * charWidth - 26), top);
    }
    std::vector<std::string> bottom;
    if (!(in.light == overheadLight)) {
        char line[120];
        std::snprintf(line, sizeof line, "light yaw %g pitch %g   X resets",
                      double(in.light.yawDegrees), double(in.light.pitchDegrees));
        bottom.push_back(line);
    }
    if (!in.status.empty()) bottom.push_back(in.status);
    std::vector<GlyphVertex> quads;
    int y = height - 10 - int(bottom.size()) * lineHeight + lineHeight - 3;
    drawLineBackings(bottom, 10, y);
    for (std::size_t i = 0; i < bottom.size(); ++i, y += lineHeight) {
        const bool refusal = in.statusIsRefusal && i + 1 == bottom.size();
        appendShadowedText(quads, 10, y, bottom[i],
                           refusal ? TextColour{1.0f, 0.35f, 0.3f} : TextColour{0.6f, 1.0f, 0.6f});
    }
    drawGlyphs(quads);
    endPixels();
}

} // namespace viewer
