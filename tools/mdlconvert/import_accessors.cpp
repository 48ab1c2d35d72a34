// Checked accessor reads.
#include "tools/mdlconvert/import_accessors.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace mdlconvert::importing {

int componentSize(int type) {
    switch (type) {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return 1;
    case TINYGLTF_COMPONENT_TYPE_SHORT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
        return 2;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
    case TINYGLTF_COMPONENT_TYPE_FLOAT:
        return 4;
    default:
        return 0;
    }
}

int componentsOf(int type) {
    switch (type) {
    case TINYGLTF_TYPE_SCALAR:
        return 1;
    case TINYGLTF_TYPE_VEC2:
        return 2;
    case TINYGLTF_TYPE_VEC3:
        return 3;
    case TINYGLTF_TYPE_VEC4:
        return 4;
    case TINYGLTF_TYPE_MAT4:
        return 16;
    default:
        return 0;
    }
}

std::vector<double> readAccessor(const tinygltf::Model& m, int index, int components,
                                 ImportWork& work, bool normalised) {
    const std::string what = "accessor " + std::to_string(index);
    if (index < 0 || std::size_t(index) >= m.accessors.size()) fail(what + " does not exist");
    const tinygltf::Accessor& a = m.accessors[std::size_t(index)];
    if (a.sparse.isSparse) fail(what + " is sparse, which mdlconvert does not read");
    if (componentsOf(a.type) != components) fail(what + " has the wrong type");
    const int size = componentSize(a.componentType);
    if (size == 0) fail(what + " has an unknown component type");
    if (a.count > maxAccessorCount)
        fail(what + " has " + std::to_string(a.count) + " elements, too many");
    const std::size_t n = a.count * std::size_t(components);
    if ((work.components += n) > maxComponentsRead)
        fail("the file asks for more than " + std::to_string(maxComponentsRead >> 20) +
             "M accessor values in all");
    std::vector<double> out(n, 0.0);
    if (a.bufferView < 0) return out; // no view: all zero
    if (std::size_t(a.bufferView) >= m.bufferViews.size())
        fail(what + " names a missing buffer view");
    const tinygltf::BufferView& v = m.bufferViews[std::size_t(a.bufferView)];
    if (v.buffer < 0 || std::size_t(v.buffer) >= m.buffers.size())
        fail(what + " names a missing buffer");
    const auto& data = m.buffers[std::size_t(v.buffer)].data;
    const std::size_t element = std::size_t(size) * std::size_t(components);
    const std::size_t stride = v.byteStride ? v.byteStride : element;
    if (stride < element || v.byteOffset > data.size() || v.byteLength > data.size() - v.byteOffset)
        fail(what + " lies outside its buffer");
    if (a.count > 0) {
        const std::size_t last = a.byteOffset + stride * (a.count - 1) + element;
        if (a.byteOffset > v.byteLength || last > v.byteLength || last < a.byteOffset)
            fail(what + " lies outside its buffer view");
    }
    const std::uint8_t* base = data.data() + v.byteOffset + a.byteOffset;
    for (std::size_t i = 0; i < a.count; ++i)
        for (int c = 0; c < components; ++c) {
            const std::uint8_t* p = base + i * stride + std::size_t(c * size);
            double x = 0, scale = 1;
            switch (a.componentType) {
            case TINYGLTF_COMPONENT_TYPE_BYTE:
                x = std::int8_t(*p), scale = 127;
                break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                x = *p, scale = 255;
                break;
            case TINYGLTF_COMPONENT_TYPE_SHORT: {
                std::int16_t s;
                std::memcpy(&s, p, 2);
                x = s, scale = 32767;
                break;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                std::uint16_t s;
                std::memcpy(&s, p, 2);
                x = s, scale = 65535;
                break;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                std::uint32_t u;
                std::memcpy(&u, p, 4);
                x = u, scale = 4294967295.0;
                break;
            }
            default: {
                float f;
                std::memcpy(&f, p, 4);
                if (!std::isfinite(f)) fail(what + " holds a value that is not a finite number");
                x = f;
                break;
            }
            }
            if (normalised && a.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT)
                x = std::max(x / scale, -1.0);
            out[i * std::size_t(components) + std::size_t(c)] = x;
        }
    return out;
}

} // namespace mdlconvert::importing
