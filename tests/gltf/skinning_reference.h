// glTF skinning evaluated by the tests on their own, in double precision, as a reference for the
// converted models: the node hierarchy posed by an animation at a time (its samplers interpolated
// as glTF defines: linear, spherical for rotations, step and cubic spline), every vertex a triangle
// names moved by its skin's joint matrices (joint global times inverse bind matrix) or, for a mesh
// without a skin, by its node's global transform.
//
// Nothing here is shared with the converter or the games: it reads tinygltf's model and nothing
// else.
#pragma once

#include <tiny_gltf.h>

#include <array>
#include <string>
#include <vector>

namespace gltfreference {

using Point = std::array<double, 3>;

// How a vertex's weights are used: all of them as glTF skins, or only the heaviest joint (what a
// binding of each vertex to one joint would give; for comparison).
enum class Weights { all, heaviest };

class SkinnedScene {
  public:
    explicit SkinnedScene(const tinygltf::Model& model);

    // The vertices in a fixed order (mesh node, primitive, vertex), posed by animation `animation`
    // at `time` (-1: the nodes at rest).
    std::vector<Point> pose(int animation, double time, Weights weights) const;

    int animations() const { return int(model_.animations.size()); }
    const std::string& animationName(int a) const { return model_.animations[std::size_t(a)].name; }
    // The first key time of any channel of the animation, and the last.
    double firstKey(int a) const;
    double lastKey(int a) const;
    std::size_t vertexCount() const { return vertices_.size(); }
    // Whether vertex v is weighted to more than one joint.
    bool spread(std::size_t v) const { return vertices_[v].joints.size() > 1; }

  private:
    struct Vertex {
        Point position;
        int node;                                   // the mesh node
        int skin;                                   // -1: rigid on the node
        std::vector<std::pair<int, double>> joints; // (joint index in the skin, weight)
    };
    std::vector<std::array<double, 16>> globals(int animation, double time) const;

    const tinygltf::Model& model_;
    std::vector<int> parent_;
    std::vector<Vertex> vertices_;
    std::vector<std::vector<std::array<double, 16>>> inverseBind_; // per skin, per joint
};

// glTF's axes into the studio model's: glTF's up (+y) is the model's +z, glTF's front (+z) the
// model's +x.
inline Point toModelAxes(const Point& g) {
    return {g[2], g[0], g[1]};
}

} // namespace gltfreference
