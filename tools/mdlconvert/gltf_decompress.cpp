// Decoding EXT_meshopt_compression buffer views and KHR_draco_mesh_compression primitives.
#include "tools/mdlconvert/gltf_decompress.h"

#include "tools/mdlconvert/gltf_load.h"
#include "tools/mdlconvert/import_accessors.h"

#include <draco/compression/decode.h>
#include <meshoptimizer.h>

#include <cstring>
#include <limits>
#include <string>

namespace mdlconvert {

namespace {

using tinygltf::Value;

const Value* member(const Value& v, const char* name) {
    if (!v.IsObject() || !v.Has(name)) return nullptr;
    return &v.Get(name);
}

std::int64_t integer(const Value& v, const char* name, std::int64_t otherwise) {
    const Value* m = member(v, name);
    if (!m || !m->IsNumber()) return otherwise;
    const double d = m->GetNumberAsDouble();
    return d >= 0 && d <= 9e15 && d == double(std::int64_t(d)) ? std::int64_t(d) : -1;
}

std::string text(const Value& v, const char* name, const std::string& otherwise) {
    const Value* m = member(v, name);
    return m && m->IsString() ? m->Get<std::string>() : otherwise;
}

// A new buffer for decoded bytes, charged to what the file may cost.
int addBuffer(tinygltf::Model& m, std::vector<unsigned char> bytes, std::uint64_t& bytesLeft,
              const std::string& what) {
    if (bytes.size() > bytesLeft)
        throw ConvertError(what + " decodes to " + std::to_string(bytes.size()) +
                           " bytes, more than mdlconvert reads for one glTF");
    bytesLeft -= bytes.size();
    tinygltf::Buffer buffer;
    buffer.data = std::move(bytes);
    m.buffers.push_back(std::move(buffer));
    return int(m.buffers.size() - 1);
}

void decodeMeshoptView(tinygltf::Model& m, std::size_t index, const Value& ext,
                       std::uint64_t& bytesLeft) {
    const std::string what = "buffer view " + std::to_string(index) + " (EXT_meshopt_compression)";
    const std::int64_t buffer = integer(ext, "buffer", -1);
    const std::int64_t offset = integer(ext, "byteOffset", 0);
    const std::int64_t length = integer(ext, "byteLength", -1);
    const std::int64_t stride = integer(ext, "byteStride", -1);
    const std::int64_t count = integer(ext, "count", -1);
    const std::string mode = text(ext, "mode", "");
    const std::string filter = text(ext, "filter", "NONE");
    if (buffer < 0 || std::size_t(buffer) >= m.buffers.size())
        throw ConvertError(what + " names a missing buffer");
    const auto& source = m.buffers[std::size_t(buffer)].data;
    if (offset < 0 || length < 0 || std::uint64_t(offset) > source.size() ||
        std::uint64_t(length) > source.size() - std::uint64_t(offset))
        throw ConvertError(what + " lies outside buffer " + std::to_string(buffer));
    if (stride < 1 || stride > 256 || count < 0 || count > (std::int64_t(1) << 24))
        throw ConvertError(what + " has a stride or count mdlconvert does not decode");
    const std::uint64_t size = std::uint64_t(stride) * std::uint64_t(count);
    if (size > bytesLeft)
        throw ConvertError(what + " decodes to " + std::to_string(size) +
                           " bytes, more than mdlconvert reads for one glTF");
    std::vector<unsigned char> out(static_cast<std::size_t>(size));
    const unsigned char* data = source.data() + offset;
    int status = -1;
    if (mode == "ATTRIBUTES") {
        if (stride % 4 != 0) throw ConvertError(what + " has a stride other than 4n");
        status = meshopt_decodeVertexBuffer(out.data(), std::size_t(count), std::size_t(stride),
                                            data, std::size_t(length));
        if (status == 0 && filter == "OCTAHEDRAL") {
            if (stride != 4 && stride != 8) throw ConvertError(what + ": a filter of bad stride");
            meshopt_decodeFilterOct(out.data(), std::size_t(count), std::size_t(stride));
        } else if (status == 0 && filter == "QUATERNION") {
            if (stride != 8) throw ConvertError(what + ": a filter of bad stride");
            meshopt_decodeFilterQuat(out.data(), std::size_t(count), std::size_t(stride));
        } else if (status == 0 && filter == "EXPONENTIAL") {
            meshopt_decodeFilterExp(out.data(), std::size_t(count), std::size_t(stride));
        } else if (status == 0 && filter != "NONE") {
            throw ConvertError(what + " has the unknown filter \"" + filter.substr(0, 32) + "\"");
        }
    } else if (mode == "TRIANGLES" || mode == "INDICES") {
        if (stride != 2 && stride != 4) throw ConvertError(what + " has indices of bad size");
        if (mode == "TRIANGLES" && count % 3 != 0)
            throw ConvertError(what + " has a triangle count that is not a multiple of 3");
        status = mode == "TRIANGLES"
                     ? meshopt_decodeIndexBuffer(out.data(), std::size_t(count),
                                                 std::size_t(stride), data, std::size_t(length))
                     : meshopt_decodeIndexSequence(out.data(), std::size_t(count),
                                                   std::size_t(stride), data, std::size_t(length));
    } else {
        throw ConvertError(what + " has the unknown mode \"" + mode.substr(0, 32) + "\"");
    }
    if (status != 0)
        throw ConvertError(what + " does not decode (meshoptimizer: " + std::to_string(status) +
                           ")");
    tinygltf::BufferView& view = m.bufferViews[index];
    view.buffer = addBuffer(m, std::move(out), bytesLeft, what);
    view.byteOffset = 0;
    view.byteLength = std::size_t(size);
    view.extensions.erase("EXT_meshopt_compression");
}

// One number into the accessor's component type, as it is (no normalisation either way).
void putComponent(unsigned char* p, int type, double v) {
    switch (type) {
    case TINYGLTF_COMPONENT_TYPE_BYTE: {
        const auto x = std::int8_t(std::clamp(v, -128.0, 127.0));
        std::memcpy(p, &x, 1);
        break;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        *p = std::uint8_t(std::clamp(v, 0.0, 255.0));
        break;
    case TINYGLTF_COMPONENT_TYPE_SHORT: {
        const auto x = std::int16_t(std::clamp(v, -32768.0, 32767.0));
        std::memcpy(p, &x, 2);
        break;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        const auto x = std::uint16_t(std::clamp(v, 0.0, 65535.0));
        std::memcpy(p, &x, 2);
        break;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
        const auto x = std::uint32_t(std::clamp(v, 0.0, 4294967295.0));
        std::memcpy(p, &x, 4);
        break;
    }
    default: {
        const float x = float(v);
        std::memcpy(p, &x, 4);
        break;
    }
    }
}

// The accessor as a new tightly packed view of the values.
void setAccessorData(tinygltf::Model& m, int accessor, std::vector<unsigned char> bytes,
                     std::uint64_t& bytesLeft, const std::string& what) {
    tinygltf::BufferView view;
    view.byteLength = bytes.size();
    view.buffer = addBuffer(m, std::move(bytes), bytesLeft, what);
    m.bufferViews.push_back(view);
    tinygltf::Accessor& a = m.accessors[std::size_t(accessor)];
    a.bufferView = int(m.bufferViews.size() - 1);
    a.byteOffset = 0;
    a.sparse = {};
}

void decodeDracoPrimitive(tinygltf::Model& m, std::size_t meshIndex, std::size_t primitiveIndex,
                          std::uint64_t& bytesLeft) {
    tinygltf::Primitive& p = m.meshes[meshIndex].primitives[primitiveIndex];
    const Value ext = p.extensions.at("KHR_draco_mesh_compression");
    const std::string what = "mesh " + std::to_string(meshIndex) + " primitive " +
                             std::to_string(primitiveIndex) + " (KHR_draco_mesh_compression)";
    const std::int64_t viewIndex = integer(ext, "bufferView", -1);
    if (viewIndex < 0 || std::size_t(viewIndex) >= m.bufferViews.size())
        throw ConvertError(what + " names a missing buffer view");
    const tinygltf::BufferView& view = m.bufferViews[std::size_t(viewIndex)];
    if (view.buffer < 0 || std::size_t(view.buffer) >= m.buffers.size())
        throw ConvertError(what + " names a missing buffer");
    const auto& data = m.buffers[std::size_t(view.buffer)].data;
    if (view.byteOffset > data.size() || view.byteLength > data.size() - view.byteOffset)
        throw ConvertError(what + " lies outside its buffer");
    const Value* attributes = member(ext, "attributes");
    if (!attributes || !attributes->IsObject()) throw ConvertError(what + " has no attributes");

    draco::DecoderBuffer in;
    in.Init(reinterpret_cast<const char*>(data.data() + view.byteOffset), view.byteLength);
    draco::Decoder decoder;
    auto decoded = decoder.DecodeMeshFromBuffer(&in);
    if (!decoded.ok())
        throw ConvertError(what + " does not decode (Draco: " +
                           decoded.status().error_msg_string().substr(0, 100) + ")");
    const std::unique_ptr<draco::Mesh> mesh = std::move(decoded).value();
    const std::size_t points = mesh->num_points();

    for (const auto& [name, accessor] : p.attributes) {
        if (!attributes->Has(name)) continue; // not compressed: read as it is
        const Value& id = attributes->Get(name);
        if (!id.IsNumber() || accessor < 0 || std::size_t(accessor) >= m.accessors.size())
            throw ConvertError(what + " names a missing attribute " + name.substr(0, 32));
        const draco::PointAttribute* attr =
            mesh->GetAttributeByUniqueId(std::uint32_t(id.GetNumberAsInt()));
        tinygltf::Accessor& a = m.accessors[std::size_t(accessor)];
        const int comps = tinygltf::GetNumComponentsInType(std::uint32_t(a.type));
        const int size = importing::componentSize(a.componentType);
        if (!attr || comps < 1 || size == 0 || attr->num_components() < 1)
            throw ConvertError(what + " has no usable attribute " + name.substr(0, 32));
        if (a.count != points)
            throw ConvertError(what + " decodes to " + std::to_string(points) +
                               " points, its accessor " + std::to_string(accessor) + " says " +
                               std::to_string(a.count));
        std::vector<unsigned char> out(points * std::size_t(comps) * std::size_t(size));
        std::vector<double> value(std::size_t(attr->num_components()));
        for (std::size_t i = 0; i < points; ++i) {
            const auto avi = attr->mapped_index(draco::PointIndex(std::uint32_t(i)));
            if (avi.value() >= attr->size() ||
                !attr->ConvertValue<double>(avi, attr->num_components(), value.data()))
                throw ConvertError(what + " has an attribute value it does not hold");
            for (int c = 0; c < comps; ++c)
                putComponent(
                    out.data() + (i * std::size_t(comps) + std::size_t(c)) * std::size_t(size),
                    a.componentType, std::size_t(c) < value.size() ? value[std::size_t(c)] : 0.0);
        }
        setAccessorData(m, accessor, std::move(out), bytesLeft, what);
    }
    if (p.indices >= 0) {
        if (std::size_t(p.indices) >= m.accessors.size())
            throw ConvertError(what + " names missing indices");
        tinygltf::Accessor& a = m.accessors[std::size_t(p.indices)];
        const std::size_t faces = mesh->num_faces();
        if (a.count != faces * 3)
            throw ConvertError(what + " decodes to " + std::to_string(faces) +
                               " triangles, its indices say " + std::to_string(a.count / 3));
        a.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
        std::vector<unsigned char> out(faces * 3 * 4);
        for (std::size_t f = 0; f < faces; ++f) {
            const draco::Mesh::Face& face = mesh->face(draco::FaceIndex(std::uint32_t(f)));
            for (int c = 0; c < 3; ++c) {
                const std::uint32_t v = face[std::size_t(c)].value();
                std::memcpy(out.data() + (f * 3 + std::size_t(c)) * 4, &v, 4);
            }
        }
        setAccessorData(m, p.indices, std::move(out), bytesLeft, what);
    }
    p.extensions.erase("KHR_draco_mesh_compression");
}

} // namespace

void decompressGltf(tinygltf::Model& m, std::uint64_t& bytesLeft) {
    for (std::size_t i = 0; i < m.bufferViews.size(); ++i) {
        const auto it = m.bufferViews[i].extensions.find("EXT_meshopt_compression");
        if (it == m.bufferViews[i].extensions.end()) continue;
        const Value ext = it->second;
        decodeMeshoptView(m, i, ext, bytesLeft);
    }
    for (std::size_t mesh = 0; mesh < m.meshes.size(); ++mesh)
        for (std::size_t p = 0; p < m.meshes[mesh].primitives.size(); ++p)
            if (m.meshes[mesh].primitives[p].extensions.count("KHR_draco_mesh_compression"))
                decodeDracoPrimitive(m, mesh, p, bytesLeft);
}

} // namespace mdlconvert
