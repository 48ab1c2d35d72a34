// The tests' own glTF skinning.
#include "skinning_reference.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace gltfreference {

namespace {

using Matrix = std::array<double, 16>; // column-major, as glTF stores matrices

Matrix identity() {
    Matrix m{};
    m[0] = m[5] = m[10] = m[15] = 1;
    return m;
}

Matrix multiply(const Matrix& a, const Matrix& b) {
    Matrix r{};
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a[std::size_t(k * 4 + row)] * b[std::size_t(col * 4 + k)];
            r[std::size_t(col * 4 + row)] = sum;
        }
    return r;
}

Point transform(const Matrix& m, const Point& p) {
    Point r{};
    for (int row = 0; row < 3; ++row)
        r[std::size_t(row)] = m[std::size_t(row)] * p[0] + m[std::size_t(4 + row)] * p[1] +
                              m[std::size_t(8 + row)] * p[2] + m[std::size_t(12 + row)];
    return r;
}

// T * R * S with the rotation a unit quaternion (x, y, z, w).
Matrix compose(const std::array<double, 3>& t, std::array<double, 4> q,
               const std::array<double, 3>& s) {
    const double n = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    for (double& c : q) c /= n;
    const double x = q[0], y = q[1], z = q[2], w = q[3];
    Matrix m = identity();
    // Columns of the rotation, each scaled.
    m[0] = (1 - 2 * (y * y + z * z)) * s[0];
    m[1] = (2 * (x * y + z * w)) * s[0];
    m[2] = (2 * (x * z - y * w)) * s[0];
    m[4] = (2 * (x * y - z * w)) * s[1];
    m[5] = (1 - 2 * (x * x + z * z)) * s[1];
    m[6] = (2 * (y * z + x * w)) * s[1];
    m[8] = (2 * (x * z + y * w)) * s[2];
    m[9] = (2 * (y * z - x * w)) * s[2];
    m[10] = (1 - 2 * (x * x + y * y)) * s[2];
    m[12] = t[0], m[13] = t[1], m[14] = t[2];
    return m;
}

// The floats (or normalised integers) of an accessor, element after element.
std::vector<double> floats(const tinygltf::Model& model, int index) {
    const tinygltf::Accessor& a = model.accessors.at(std::size_t(index));
    const int components = tinygltf::GetNumComponentsInType(std::uint32_t(a.type));
    std::vector<double> out(a.count * std::size_t(components), 0.0);
    if (a.bufferView < 0) return out;
    const tinygltf::BufferView& view = model.bufferViews.at(std::size_t(a.bufferView));
    const auto& data = model.buffers.at(std::size_t(view.buffer)).data;
    const int size = tinygltf::GetComponentSizeInBytes(std::uint32_t(a.componentType));
    const std::size_t stride = view.byteStride ? view.byteStride : std::size_t(size * components);
    for (std::size_t i = 0; i < a.count; ++i)
        for (int c = 0; c < components; ++c) {
            const unsigned char* p =
                data.data() + view.byteOffset + a.byteOffset + i * stride + std::size_t(c * size);
            double v = 0;
            switch (a.componentType) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT: {
                float f;
                std::memcpy(&f, p, 4);
                v = f;
                break;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                v = a.normalized ? *p / 255.0 : *p;
                break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                std::uint16_t u;
                std::memcpy(&u, p, 2);
                v = a.normalized ? u / 65535.0 : u;
                break;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                std::uint32_t u;
                std::memcpy(&u, p, 4);
                v = u;
                break;
            }
            case TINYGLTF_COMPONENT_TYPE_BYTE:
                v = a.normalized ? std::max(std::int8_t(*p) / 127.0, -1.0) : std::int8_t(*p);
                break;
            case TINYGLTF_COMPONENT_TYPE_SHORT: {
                std::int16_t u;
                std::memcpy(&u, p, 2);
                v = a.normalized ? std::max(u / 32767.0, -1.0) : u;
                break;
            }
            default:
                throw std::runtime_error("unknown component type");
            }
            out[i * std::size_t(components) + std::size_t(c)] = v;
        }
    return out;
}

// Weights as glTF reads them: floats, or unsigned integers normalised.
std::vector<double> weights(const tinygltf::Model& model, int index) {
    tinygltf::Accessor a = model.accessors.at(std::size_t(index));
    std::vector<double> w = floats(model, index);
    if (a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE && !a.normalized)
        for (double& x : w) x /= 255.0;
    if (a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT && !a.normalized)
        for (double& x : w) x /= 65535.0;
    return w;
}

// An animation's sampler output at a time: `components` values.
std::vector<double> sample(const tinygltf::Model& model, const tinygltf::AnimationSampler& s,
                           int components, bool rotation, double time) {
    const std::vector<double> t = floats(model, s.input);
    const std::vector<double> v = floats(model, s.output);
    const bool cubic = s.interpolation == "CUBICSPLINE";
    const auto key = [&](std::size_t k, int part) { // part: 0 in-tangent, 1 value, 2 out-tangent
        std::vector<double> out(static_cast<std::size_t>(components));
        const std::size_t at = cubic ? (3 * k + std::size_t(part)) * std::size_t(components)
                                     : k * std::size_t(components);
        std::copy(v.begin() + long(at), v.begin() + long(at) + components, out.begin());
        return out;
    };
    const std::size_t n = t.size();
    if (time <= t.front()) return key(0, 1);
    if (time >= t.back()) return key(n - 1, 1);
    std::size_t k = 0;
    while (k + 1 < n && t[k + 1] <= time) ++k;
    const double dt = t[k + 1] - t[k];
    const double u = (time - t[k]) / dt;
    std::vector<double> a = key(k, 1), b = key(k + 1, 1), out(a.size());
    if (s.interpolation == "STEP") return a;
    if (cubic) {
        const std::vector<double> outTangent = key(k, 2), inTangent = key(k + 1, 0);
        const double u2 = u * u, u3 = u2 * u;
        for (std::size_t i = 0; i < a.size(); ++i)
            out[i] = (2 * u3 - 3 * u2 + 1) * a[i] + (u3 - 2 * u2 + u) * dt * outTangent[i] +
                     (-2 * u3 + 3 * u2) * b[i] + (u3 - u2) * dt * inTangent[i];
        return out;
    }
    if (!rotation) {
        for (std::size_t i = 0; i < a.size(); ++i) out[i] = a[i] + (b[i] - a[i]) * u;
        return out;
    }
    double cosine = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
    if (cosine < 0) {
        cosine = -cosine;
        for (double& x : b) x = -x;
    }
    double wa = 1 - u, wb = u;
    if (cosine < 1 - 1e-9) {
        const double angle = std::acos(std::min(1.0, cosine));
        wa = std::sin((1 - u) * angle) / std::sin(angle);
        wb = std::sin(u * angle) / std::sin(angle);
    }
    for (std::size_t i = 0; i < 4; ++i) out[i] = wa * a[i] + wb * b[i];
    return out;
}

} // namespace

SkinnedScene::SkinnedScene(const tinygltf::Model& model) : model_(model) {
    parent_.assign(model.nodes.size(), -1);
    for (std::size_t n = 0; n < model.nodes.size(); ++n)
        for (int c : model.nodes[n].children) parent_[std::size_t(c)] = int(n);
    for (const tinygltf::Skin& skin : model.skins) {
        std::vector<Matrix> inverse(skin.joints.size(), identity());
        if (skin.inverseBindMatrices >= 0) {
            const std::vector<double> m = floats(model, skin.inverseBindMatrices);
            for (std::size_t j = 0; j < skin.joints.size(); ++j)
                std::copy(m.begin() + long(j * 16), m.begin() + long(j * 16 + 16),
                          inverse[j].begin());
        }
        inverseBind_.push_back(inverse);
    }
    for (std::size_t n = 0; n < model.nodes.size(); ++n) {
        const tinygltf::Node& node = model.nodes[n];
        if (node.mesh < 0) continue;
        for (const tinygltf::Primitive& p : model.meshes[std::size_t(node.mesh)].primitives) {
            if (p.mode != -1 && p.mode != TINYGLTF_MODE_TRIANGLES) continue;
            const std::vector<double> positions = floats(model, p.attributes.at("POSITION"));
            const std::size_t count = positions.size() / 3;
            std::vector<char> used(count, 0);
            if (p.indices >= 0)
                for (double i : floats(model, p.indices)) used[std::size_t(i)] = 1;
            else
                std::fill(used.begin(), used.end(), 1);
            std::vector<std::vector<double>> joints, jointWeights;
            for (int set = 0; node.skin >= 0; ++set) {
                const auto j = p.attributes.find("JOINTS_" + std::to_string(set));
                const auto w = p.attributes.find("WEIGHTS_" + std::to_string(set));
                if (j == p.attributes.end() || w == p.attributes.end()) break;
                joints.push_back(floats(model, j->second));
                jointWeights.push_back(weights(model, w->second));
            }
            for (std::size_t v = 0; v < count; ++v) {
                if (!used[v]) continue;
                Vertex vertex{{positions[v * 3], positions[v * 3 + 1], positions[v * 3 + 2]},
                              int(n),
                              node.skin,
                              {}};
                for (std::size_t set = 0; set < joints.size(); ++set)
                    for (std::size_t c = 0; c < 4; ++c)
                        if (jointWeights[set][v * 4 + c] > 0)
                            vertex.joints.emplace_back(int(joints[set][v * 4 + c]),
                                                       jointWeights[set][v * 4 + c]);
                vertices_.push_back(vertex);
            }
        }
    }
}

double SkinnedScene::firstKey(int a) const {
    double first = INFINITY;
    for (const auto& s : model_.animations[std::size_t(a)].samplers)
        first = std::min(first, floats(model_, s.input).front());
    return std::isfinite(first) ? first : 0;
}

double SkinnedScene::lastKey(int a) const {
    double last = 0;
    for (const auto& s : model_.animations[std::size_t(a)].samplers)
        last = std::max(last, floats(model_, s.input).back());
    return last;
}

std::vector<Matrix> SkinnedScene::globals(int animation, double time) const {
    const std::size_t n = model_.nodes.size();
    std::vector<std::array<double, 3>> t(n), s(n);
    std::vector<std::array<double, 4>> r(n);
    for (std::size_t i = 0; i < n; ++i) {
        const tinygltf::Node& node = model_.nodes[i];
        t[i] = {0, 0, 0}, s[i] = {1, 1, 1}, r[i] = {0, 0, 0, 1};
        if (node.translation.size() == 3)
            std::copy(node.translation.begin(), node.translation.end(), t[i].begin());
        if (node.scale.size() == 3) std::copy(node.scale.begin(), node.scale.end(), s[i].begin());
        if (node.rotation.size() == 4)
            std::copy(node.rotation.begin(), node.rotation.end(), r[i].begin());
    }
    if (animation >= 0)
        for (const auto& c : model_.animations[std::size_t(animation)].channels) {
            const auto& sampler =
                model_.animations[std::size_t(animation)].samplers[std::size_t(c.sampler)];
            const std::size_t node = std::size_t(c.target_node);
            if (c.target_path == "translation") {
                const auto v = sample(model_, sampler, 3, false, time);
                std::copy(v.begin(), v.end(), t[node].begin());
            } else if (c.target_path == "scale") {
                const auto v = sample(model_, sampler, 3, false, time);
                std::copy(v.begin(), v.end(), s[node].begin());
            } else if (c.target_path == "rotation") {
                const auto v = sample(model_, sampler, 4, true, time);
                std::copy(v.begin(), v.end(), r[node].begin());
            }
        }
    std::vector<Matrix> local(n), global(n);
    std::vector<char> done(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const tinygltf::Node& node = model_.nodes[i];
        if (node.matrix.size() == 16)
            std::copy(node.matrix.begin(), node.matrix.end(), local[i].begin());
        else
            local[i] = compose(t[i], r[i], s[i]);
    }
    // Globals by walking each node's chain up to the first one done.
    for (std::size_t i = 0; i < n; ++i) {
        std::vector<int> chain;
        for (int k = int(i); k >= 0 && !done[std::size_t(k)]; k = parent_[std::size_t(k)])
            chain.push_back(k);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            const int p = parent_[std::size_t(*it)];
            global[std::size_t(*it)] =
                p < 0 ? local[std::size_t(*it)]
                      : multiply(global[std::size_t(p)], local[std::size_t(*it)]);
            done[std::size_t(*it)] = 1;
        }
    }
    return global;
}

std::vector<Point> SkinnedScene::pose(int animation, double time, Weights weights) const {
    const std::vector<Matrix> global = globals(animation, time);
    std::vector<Point> out;
    out.reserve(vertices_.size());
    for (const Vertex& v : vertices_) {
        if (v.skin < 0) {
            out.push_back(transform(global[std::size_t(v.node)], v.position));
            continue;
        }
        const tinygltf::Skin& skin = model_.skins[std::size_t(v.skin)];
        const auto jointMatrix = [&](int j) {
            return multiply(global[std::size_t(skin.joints[std::size_t(j)])],
                            inverseBind_[std::size_t(v.skin)][std::size_t(j)]);
        };
        if (weights == Weights::heaviest) {
            std::pair<int, double> best{0, -1};
            for (const auto& jw : v.joints)
                if (jw.second > best.second) best = jw;
            out.push_back(transform(jointMatrix(best.first), v.position));
            continue;
        }
        Point sum{0, 0, 0};
        double total = 0;
        for (const auto& [j, w] : v.joints) {
            const Point p = transform(jointMatrix(j), v.position);
            for (int c = 0; c < 3; ++c) sum[std::size_t(c)] += w * p[std::size_t(c)];
            total += w;
        }
        for (double& c : sum) c /= total;
        out.push_back(sum);
    }
    return out;
}

} // namespace gltfreference
