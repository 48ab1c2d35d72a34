// Checked accessor reads.
#include "tools/mdlconvert/import_accessors.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>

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

namespace {

// One component at p of a glTF component type, as a number; normalised (glTF's rule for integer
// types: c / max, at least -1) when asked.
double component(const std::uint8_t* p, int type, bool normalise) {
    double x = 0, scale = 1;
    switch (type) {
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
        return f; // checked finite by the caller
    }
    }
    return normalise ? std::max(x / scale, -1.0) : x;
}

// The bytes `count` elements of `element` bytes at `stride` take from `offset` in view `view`,
// checked inside the view and the view inside its buffer; their first byte.
const std::uint8_t* elementsIn(const tinygltf::Model& m, int view, std::size_t offset,
                               std::size_t count, std::size_t element, std::size_t stride,
                               const std::string& what) {
    if (view < 0 || std::size_t(view) >= m.bufferViews.size())
        fail(what + " names a missing buffer view");
    const tinygltf::BufferView& v = m.bufferViews[std::size_t(view)];
    if (v.buffer < 0 || std::size_t(v.buffer) >= m.buffers.size())
        fail(what + " names a missing buffer");
    const auto& data = m.buffers[std::size_t(v.buffer)].data;
    if (v.byteOffset > data.size() || v.byteLength > data.size() - v.byteOffset)
        fail(what + " lies outside its buffer");
    if (count > 0) {
        const std::size_t last = offset + stride * (count - 1) + element;
        if (offset > v.byteLength || last > v.byteLength || last < offset ||
            (count > 1 && stride > (v.byteLength - offset) / (count - 1)))
            fail(what + " lies outside its buffer view");
    }
    return data.data() + v.byteOffset + offset;
}

} // namespace

bool quantizedFile(const tinygltf::Model& m) {
    return std::find(m.extensionsUsed.begin(), m.extensionsUsed.end(), "KHR_mesh_quantization") !=
           m.extensionsUsed.end();
}

std::vector<double> readAccessor(const tinygltf::Model& m, int index, int components,
                                 ImportWork& work, bool normalised) {
    const std::string what = "accessor " + std::to_string(index);
    if (index < 0 || std::size_t(index) >= m.accessors.size()) fail(what + " does not exist");
    const tinygltf::Accessor& a = m.accessors[std::size_t(index)];
    if (componentsOf(a.type) != components) fail(what + " has the wrong type");
    const int size = componentSize(a.componentType);
    if (size == 0) fail(what + " has an unknown component type");
    if (a.count > maxAccessorCount)
        fail(what + " has " + std::to_string(a.count) + " elements, too many");
    const std::size_t sparseCount =
        a.sparse.isSparse ? std::size_t(std::max(a.sparse.count, 0)) : 0;
    const std::size_t n = a.count * std::size_t(components);
    if ((work.components += n + sparseCount * std::size_t(components + 1)) > maxComponentsRead)
        fail("the file asks for more than " + std::to_string(maxComponentsRead >> 20) +
             "M accessor values in all");
    // Integers are normalised when the accessor says so. Where the caller reads values glTF
    // allows only as floats or normalised integers (weights, texture coordinates, animation
    // values), an integer accessor without the flag is read as normalised too, unless the file
    // uses KHR_mesh_quantization, which allows plain integers there.
    const bool integer = a.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT;
    const bool normalise = integer && (a.normalized || (normalised && !quantizedFile(m)));
    std::vector<double> out(n, 0.0);
    const std::size_t element = std::size_t(size) * std::size_t(components);
    const auto readElements = [&](const std::uint8_t* base, std::size_t stride, std::size_t count,
                                  const std::function<std::size_t(std::size_t)>& slot) {
        for (std::size_t i = 0; i < count; ++i)
            for (int c = 0; c < components; ++c) {
                const double x = component(base + i * stride + std::size_t(c * size),
                                           a.componentType, normalise);
                if (!std::isfinite(x)) fail(what + " holds a value that is not a finite number");
                out[slot(i) * std::size_t(components) + std::size_t(c)] = x;
            }
    };
    if (a.bufferView >= 0) {
        const std::size_t viewStride = std::size_t(a.bufferView) < m.bufferViews.size()
                                           ? m.bufferViews[std::size_t(a.bufferView)].byteStride
                                           : 0;
        const std::size_t stride = viewStride ? viewStride : element;
        if (stride < element) fail(what + " has a stride shorter than its elements");
        readElements(elementsIn(m, a.bufferView, a.byteOffset, a.count, element, stride, what),
                     stride, a.count, [](std::size_t i) { return i; });
    } // no view: all zero, then the sparse values
    if (a.sparse.isSparse) {
        const std::string sparse = what + "'s sparse values";
        if (a.sparse.count < 1 || std::size_t(a.sparse.count) > a.count)
            fail(sparse + " are more than its elements, or none");
        const int indexSize = componentSize(a.sparse.indices.componentType);
        if (a.sparse.indices.componentType == TINYGLTF_COMPONENT_TYPE_BYTE ||
            a.sparse.indices.componentType == TINYGLTF_COMPONENT_TYPE_SHORT || indexSize == 0 ||
            a.sparse.indices.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT)
            fail(sparse + " have indices of a type other than unsigned integers");
        if (a.sparse.indices.byteOffset < 0 || a.sparse.values.byteOffset < 0)
            fail(sparse + " lie outside their buffer view");
        const std::uint8_t* indices =
            elementsIn(m, a.sparse.indices.bufferView, std::size_t(a.sparse.indices.byteOffset),
                       sparseCount, std::size_t(indexSize), std::size_t(indexSize), sparse);
        std::vector<std::size_t> at(sparseCount);
        for (std::size_t i = 0; i < sparseCount; ++i) {
            const double v = component(indices + i * std::size_t(indexSize),
                                       a.sparse.indices.componentType, false);
            if (v >= double(a.count) || (i > 0 && v <= double(at[i - 1])))
                fail(sparse + " name elements past its end or out of order");
            at[i] = std::size_t(v);
        }
        readElements(elementsIn(m, a.sparse.values.bufferView,
                                std::size_t(a.sparse.values.byteOffset), sparseCount, element,
                                element, sparse),
                     element, sparseCount, [&](std::size_t i) { return at[i]; });
    }
    return out;
}

std::vector<double> readJoints(const tinygltf::Model& m, int index, const std::string& name,
                               ImportWork& work) {
    if (index >= 0 && std::size_t(index) < m.accessors.size()) {
        const int type = m.accessors[std::size_t(index)].componentType;
        if (type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
            type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
            const char* typeName = type == TINYGLTF_COMPONENT_TYPE_FLOAT          ? "float"
                                   : type == TINYGLTF_COMPONENT_TYPE_SHORT        ? "short"
                                   : type == TINYGLTF_COMPONENT_TYPE_BYTE         ? "byte"
                                   : type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT ? "unsigned int"
                                                                                  : "unknown";
            fail(name + " (accessor " + std::to_string(index) + ") has components of type " +
                 typeName + "; glTF allows unsigned bytes or unsigned shorts");
        }
    }
    return readAccessor(m, index, 4, work);
}

} // namespace mdlconvert::importing
