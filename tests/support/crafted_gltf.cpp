// The crafted glTF files: our small character, written by tinygltf and then spoiled or recoded.
#include "crafted_gltf.h"

#include "tools/pictures/jpeg_writer.h"
#include "tools/pictures/png_writer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

namespace craftedgltf {

namespace fs = std::filesystem;

namespace {

void write(const fs::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void write(const fs::path& path, const std::string& s) {
    write(path, text(s));
}

// A file of `size` bytes that holds none (a hole), as a sparse file does.
void sparse(const fs::path& path, std::uint64_t size) {
    write(path, Bytes{});
    fs::resize_file(path, size);
}

tinygltf::Model spoiled(const std::function<void(tinygltf::Model&)>& change, int joints = 3,
                        int triangles = 4) {
    tinygltf::Model m = character(joints, triangles);
    change(m);
    return m;
}

// Writes the model as in.gltf, its buffer as a data URI inside.
std::function<void(const fs::path&)> asGltf(std::function<void(tinygltf::Model&)> change) {
    return [change](const fs::path& dir) { write(dir / "in.gltf", json(spoiled(change))); };
}

std::function<void(const fs::path&)> asGlb(std::function<void(tinygltf::Model&)> change) {
    return [change](const fs::path& dir) { write(dir / "in.glb", glb(spoiled(change))); };
}

std::uint8_t* viewBytes(tinygltf::Model& m, int accessor) {
    const auto& a = m.accessors[std::size_t(accessor)];
    return m.buffers[0].data.data() + m.bufferViews[std::size_t(a.bufferView)].byteOffset +
           a.byteOffset;
}

// The character's JOINTS_0 replaced by one of another component type, every vertex on `joint`.
template <class T> void jointsAs(tinygltf::Model& m, int componentType, T joint) {
    const std::size_t vertices = m.accessors[0].count;
    std::vector<T> joints;
    for (std::size_t v = 0; v < vertices; ++v) joints.insert(joints.end(), {joint, 0, 0, 0});
    m.meshes[0].primitives[0].attributes["JOINTS_0"] =
        addAccessor(m, joints, componentType, TINYGLTF_TYPE_VEC4, vertices);
}

// A small JPEG whose frame marker has a fill byte (0xFF) before it, as JPEG allows; with the
// frame's size set to width x height when they are given.
Bytes jpegWithFillByte(int width = 0, int height = 0) {
    Bytes b = jpegPicture();
    for (std::size_t i = 2; i + 8 < b.size(); ++i)
        if (b[i] == 0xFF && (b[i + 1] == 0xC0 || b[i + 1] == 0xC2)) {
            if (width > 0) {
                b[i + 5] = std::uint8_t(height >> 8), b[i + 6] = std::uint8_t(height);
                b[i + 7] = std::uint8_t(width >> 8), b[i + 8] = std::uint8_t(width);
            }
            b.insert(b.begin() + long(i), 0xFF);
            break;
        }
    return b;
}

// A .gltf whose material shows the picture file `name`, made by `make` in the folder.
std::function<void(const fs::path&)> namingPicture(const std::string& uri,
                                                   std::function<void(const fs::path&)> make) {
    return [uri, make](const fs::path& dir) {
        tinygltf::Model m = character();
        addTexture(m, {}, uri);
        write(dir / "in.gltf", json(m));
        if (make) make(dir);
    };
}

// Column-major 4x4: a translation by (0, -y, 0) after a uniform scale s.
std::vector<float> translateScale(float y, float s) {
    return {s, 0, 0, 0, 0, s, 0, 0, 0, 0, s, 0, 0, -y, 0, 1};
}

} // namespace

int addView(tinygltf::Model& m, const Bytes& bytes) {
    auto& data = m.buffers[0].data;
    while (data.size() % 4) data.push_back(0);
    tinygltf::BufferView view;
    view.buffer = 0;
    view.byteOffset = data.size();
    view.byteLength = bytes.size();
    data.insert(data.end(), bytes.begin(), bytes.end());
    m.bufferViews.push_back(view);
    return int(m.bufferViews.size() - 1);
}

tinygltf::Model character(int joints, int triangles) {
    tinygltf::Model m;
    m.asset.version = "2.0";
    m.buffers.emplace_back();
    for (int j = 0; j < joints; ++j) {
        tinygltf::Node n;
        n.name = "joint" + std::to_string(j);
        n.translation = {0, j == 0 ? 0.0 : 10.0, 0};
        if (j + 1 < joints) n.children = {j + 1};
        m.nodes.push_back(n);
    }
    std::vector<float> positions, weights;
    std::vector<std::uint8_t> jointIndices;
    std::vector<std::uint16_t> indices;
    for (int t = 0; t < triangles; ++t)
        for (int c = 0; c < 3; ++c) {
            positions.insert(positions.end(), {float(t) + (c == 1), float(c == 2), float(t % 7)});
            jointIndices.insert(jointIndices.end(), {0, 0, 0, 0});
            weights.insert(weights.end(), {1, 0, 0, 0});
            indices.push_back(std::uint16_t(t * 3 + c));
        }
    const std::size_t vertices = positions.size() / 3;
    tinygltf::Primitive p;
    p.mode = TINYGLTF_MODE_TRIANGLES;
    p.attributes["POSITION"] =
        addAccessor(m, positions, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, vertices);
    m.accessors.back().minValues = {0, 0, 0};
    m.accessors.back().maxValues = {double(triangles), 1, 6};
    p.attributes["JOINTS_0"] = addAccessor(m, jointIndices, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE,
                                           TINYGLTF_TYPE_VEC4, vertices);
    p.attributes["WEIGHTS_0"] =
        addAccessor(m, weights, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC4, vertices);
    p.indices = addAccessor(m, indices, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                            TINYGLTF_TYPE_SCALAR, indices.size());
    tinygltf::Mesh mesh;
    mesh.name = "body";
    mesh.primitives.push_back(p);
    m.meshes.push_back(mesh);
    tinygltf::Skin skin;
    for (int j = 0; j < joints; ++j) skin.joints.push_back(j);
    m.skins.push_back(skin);
    tinygltf::Node body;
    body.name = "body";
    body.mesh = 0;
    body.skin = 0;
    m.nodes.push_back(body);
    tinygltf::Animation wave;
    wave.name = "Wave";
    tinygltf::AnimationSampler sampler;
    sampler.input = addAccessor(m, std::vector<float>{0, 1}, TINYGLTF_COMPONENT_TYPE_FLOAT,
                                TINYGLTF_TYPE_SCALAR, 2);
    m.accessors.back().minValues = {0};
    m.accessors.back().maxValues = {1};
    sampler.output = addAccessor(m, std::vector<float>{0, 0, 0, 1, 0, 0, 0.7071f, 0.7071f},
                                 TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC4, 2);
    wave.samplers.push_back(sampler);
    tinygltf::AnimationChannel channel;
    channel.sampler = 0;
    channel.target_node = joints - 1;
    channel.target_path = "rotation";
    wave.channels.push_back(channel);
    m.animations.push_back(wave);
    m.scenes.emplace_back();
    m.scenes[0].nodes = {0, joints};
    m.defaultScene = 0;
    return m;
}

void addTexture(tinygltf::Model& m, const Bytes& picture, const std::string& uri) {
    tinygltf::Image image;
    image.name = "skin";
    if (uri.empty()) {
        image.bufferView = addView(m, picture);
        image.mimeType = picture.size() > 1 && picture[0] == 0xFF ? "image/jpeg" : "image/png";
    } else {
        image.uri = uri;
    }
    m.images.push_back(image);
    tinygltf::Texture texture;
    texture.source = int(m.images.size() - 1);
    m.textures.push_back(texture);
    tinygltf::Material material;
    material.name = "skin " + std::to_string(m.materials.size());
    material.pbrMetallicRoughness.baseColorTexture.index = int(m.textures.size() - 1);
    m.materials.push_back(material);
    m.meshes[0].primitives[0].material = int(m.materials.size() - 1);
}

std::string json(const tinygltf::Model& m) {
    tinygltf::TinyGLTF writer;
    writer.SetImageWriter(nullptr, nullptr);
    std::ostringstream out;
    writer.WriteGltfSceneToStream(&m, out, false, false);
    return out.str();
}

Bytes glb(const tinygltf::Model& m) {
    tinygltf::TinyGLTF writer;
    writer.SetImageWriter(nullptr, nullptr);
    std::ostringstream out;
    writer.WriteGltfSceneToStream(&m, out, false, true);
    const std::string s = out.str();
    return {s.begin(), s.end()};
}

Bytes text(const std::string& s) {
    return {s.begin(), s.end()};
}

Bytes pngPicture(int width, int height) {
    std::vector<std::uint8_t> rgb(std::size_t(width) * std::size_t(height) * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &rgb[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3];
            p[0] = x < width / 2 ? 200 : 40, p[1] = y < height / 2 ? 180 : 60, p[2] = 90;
        }
    pictures::PngPixels pixels;
    pixels.data = rgb.data();
    pixels.width = width;
    pixels.height = height;
    return pictures::encodePng(pixels);
}

Bytes jpegPicture(int width, int height) {
    pictures::Raster raster(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            raster.set(x, y,
                       {std::uint8_t(x < width / 2 ? 200 : 40),
                        std::uint8_t(y < height / 2 ? 180 : 60), 90});
    return pictures::encodeJpeg(raster);
}

std::vector<Kind> kinds() {
    std::vector<Kind> k;
    const auto refused = [&](std::string name, std::string input,
                             std::function<void(const fs::path&)> make, std::string says) {
        k.push_back({std::move(name), std::move(input), std::move(make), 1, std::move(says)});
    };
    const auto converts = [&](std::string name, std::string input,
                              std::function<void(const fs::path&)> make, std::string says = "") {
        k.push_back({std::move(name), std::move(input), std::move(make), 0, std::move(says)});
    };

    // ---- paths that are not regular files, or too large to read ----
    refused("InputMissing", "in.glb", nullptr, "no such file");
    refused(
        "InputIsAFolder", "in.glb", [](const fs::path& d) { fs::create_directory(d / "in.glb"); },
        "a folder, not a file");
    refused(
        "InputIsAFifo", "in.glb", [](const fs::path& d) { ::mkfifo((d / "in.glb").c_str(), 0600); },
        "not a regular file (a FIFO)");
    refused(
        "InputIsDevZero", "in.glb",
        [](const fs::path& d) { fs::create_symlink("/dev/zero", d / "in.glb"); },
        "not a regular file (a device)");
    refused(
        "InputSparseGiant", "in.glb",
        [](const fs::path& d) { sparse(d / "in.glb", std::uint64_t(3) << 29); },
        "1610612736 bytes, more than the 128 MiB mdlconvert reads");
    refused("ImageIsAFifo", "in.gltf",
            namingPicture("skin.png",
                          [](const fs::path& d) { ::mkfifo((d / "skin.png").c_str(), 0600); }),
            "image 0 \"skin\": \"skin.png\" (named by the file): not a regular file (a FIFO)");
    refused(
        "ImageIsAFolder", "in.gltf",
        namingPicture("skin.png", [](const fs::path& d) { fs::create_directory(d / "skin.png"); }),
        "\"skin.png\" (named by the file): a folder, not a file");
    refused("ImageMissing", "in.gltf", namingPicture("skin.png", nullptr),
            "\"skin.png\" (named by the file): no such file");
    refused(
        "ImageIsDevZero", "in.gltf",
        namingPicture("skin.png",
                      [](const fs::path& d) { fs::create_symlink("/dev/zero", d / "skin.png"); }),
        "\"skin.png\" (named by the file): not a regular file (a device)");
    refused(
        "ImageSparseGiant", "in.gltf",
        namingPicture("skin.png",
                      [](const fs::path& d) { sparse(d / "skin.png", std::uint64_t(3) << 30); }),
        "\"skin.png\" (named by the file): 3221225472 bytes, more than the");
    refused("ImageAbsolutePath", "in.gltf", namingPicture("/etc/hostname", nullptr),
            "an absolute path; mdlconvert reads only files named relative to the glTF file");
    refused("ImageOnTheWeb", "in.gltf", namingPicture("https://example.com/skin.png", nullptr),
            "not a file name (mdlconvert reads only files beside the glTF file)");
    refused(
        "BufferSparseGiant", "in.gltf",
        [](const fs::path& d) {
            std::string j = json(character());
            // The buffer named by a URI instead of held in a data URI.
            const std::size_t at = j.find("data:application/octet-stream;base64,");
            j.replace(at, j.find('"', at) - at, "in.bin");
            write(d / "in.gltf", j);
            sparse(d / "in.bin", std::uint64_t(3) << 30);
        },
        "\"in.bin\" (named by the file): 3221225472 bytes, more than the");

    // ---- containers and JSON ----
    refused(
        "BadJson", "in.gltf",
        [](const fs::path& d) {
            write(d / "in.gltf", "{\"asset\": {\"version\": \"2.0\"}, \"nodes\": [}");
        },
        "invalid glTF");
    refused(
        "JsonNestedTooDeep", "in.gltf",
        [](const fs::path& d) {
            write(d / "in.gltf", "{\"asset\":{\"version\":\"2.0\"},\"extras\":" +
                                     std::string(5000, '[') + std::string(5000, ']') + "}");
        },
        "nested deeper than 64 levels");
    refused(
        "GlbChunkPastTheEnd", "in.glb",
        [](const fs::path& d) {
            Bytes b = glb(character());
            const std::uint32_t huge = 0x7ffffff0;
            std::memcpy(&b[12], &huge, 4);
            write(d / "in.glb", b);
        },
        "chunk lengths outside the file");
    refused(
        "GlbBufferOfByteLengthZero", "in.glb",
        [](const fs::path& d) {
            std::string j = json(character());
            Bytes b = glb(character());
            // The JSON chunk with the buffer's length set to 0, padded to its old length.
            const std::uint32_t chunk = [&] {
                std::uint32_t c;
                std::memcpy(&c, &b[12], 4);
                return c;
            }();
            std::string chunkJson(b.begin() + 20, b.begin() + 20 + chunk);
            const std::size_t at = chunkJson.find("\"byteLength\":", chunkJson.find("\"buffers\""));
            const std::size_t end = chunkJson.find_first_of(",}", at + 13);
            chunkJson.replace(at + 13, end - at - 13, std::string(end - at - 14, ' ') + "0");
            std::copy(chunkJson.begin(), chunkJson.end(), b.begin() + 20);
            write(d / "in.glb", b);
        },
        "buffer 0 has a byteLength of 0 (glTF asks for at least 1)");
    refused(
        "GlbImageViewFarOutside", "in.glb",
        [](const fs::path& d) {
            tinygltf::Model m = character();
            addTexture(m, pngPicture());
            m.bufferViews.back().byteOffset = 100000000;
            write(d / "in.glb", glb(m));
        },
        "lies outside buffer 0");
    refused(
        "GlbImageViewOf2GiB", "in.glb",
        [](const fs::path& d) {
            tinygltf::Model m = character();
            addTexture(m, pngPicture());
            m.bufferViews.back().byteLength = std::size_t(1) << 31;
            write(d / "in.glb", glb(m));
        },
        "(2147483648 bytes at");
    for (const auto& [kind, count] :
         std::vector<std::pair<std::string, std::size_t>>{{"materials", 300000},
                                                          {"accessors", 1000000},
                                                          {"nodes", 1000000},
                                                          {"bufferViews", 1000000}}) {
        refused(
            "A million " + kind, "in.gltf",
            [kind, count](const fs::path& d) {
                std::string j = "{\"asset\":{\"version\":\"2.0\"},\"" + kind + "\":[";
                for (std::size_t i = 0; i < count; ++i) j += i ? ",{}" : "{}";
                write(d / "in.gltf", j + "]}");
            },
            "more than mdlconvert reads");
    }
    refused(
        "ManyValues", "in.gltf",
        [](const fs::path& d) {
            std::string j = "{\"asset\":{\"version\":\"2.0\"},\"extras\":[";
            for (int i = 0; i < 600000; ++i) j += i ? ",0" : "0";
            write(d / "in.gltf", j + "]}");
        },
        "the JSON holds more than 524288 values");

    // ---- pictures ----
    converts("JpegWithAFillByte", "in.glb", [](const fs::path& d) {
        tinygltf::Model m = character();
        addTexture(m, jpegWithFillByte());
        write(d / "in.glb", glb(m));
    });
    refused(
        "JpegHidingAHugeFrameBehindAFillByte", "in.glb",
        [](const fs::path& d) {
            tinygltf::Model m = character();
            addTexture(m, jpegWithFillByte(16000, 16000));
            write(d / "in.glb", glb(m));
        },
        "image 0 \"skin\" is 16000x16000, more than mdlconvert decodes");
    refused(
        "PicturesPastTheTexelBound", "in.glb",
        [](const fs::path& d) {
            tinygltf::Model m = character();
            const Bytes big = pngPicture(4096, 4096);
            for (int i = 0; i < 3; ++i) addTexture(m, big);
            // Three materials in use: one primitive each.
            const tinygltf::Primitive p = m.meshes[0].primitives[0];
            m.meshes[0].primitives.clear();
            for (int i = 0; i < 3; ++i) {
                m.meshes[0].primitives.push_back(p);
                m.meshes[0].primitives.back().material = i;
            }
            write(d / "in.glb", glb(m));
        },
        "image 2 \"skin\" is 4096x4096, more than mdlconvert decodes");
    refused(
        "PictureNeitherPngNorJpeg", "in.glb",
        [](const fs::path& d) {
            tinygltf::Model m = character();
            addTexture(m, text("GIF89a\x01\x00\x01\x00\x00\x00\x00;"));
            write(d / "in.glb", glb(m));
        },
        "image 0 \"skin\" is neither a PNG nor a JPEG picture");
    converts("UnusedPictureThatDoesNotDecode", "in.glb", [](const fs::path& d) {
        tinygltf::Model m = character();
        addTexture(m, text("not a picture at all"));
        m.meshes[0].primitives[0].material = -1;
        write(d / "in.glb", glb(m));
    });
    converts("OptionalWebpWithPngFallback", "in.glb", [](const fs::path& d) {
        tinygltf::Model m = character();
        addTexture(m, pngPicture());
        tinygltf::Image webp;
        webp.bufferView = addView(m, text("RIFF\x10\x00\x00\x00WEBPVP8 not really"));
        webp.mimeType = "image/webp";
        m.images.push_back(webp);
        tinygltf::Value::Object source;
        source["source"] = tinygltf::Value(int(m.images.size() - 1));
        m.textures[0].extensions["EXT_texture_webp"] = tinygltf::Value(source);
        m.extensionsUsed.push_back("EXT_texture_webp");
        write(d / "in.glb", glb(m));
    });
    refused(
        "RequiredWebpOnly", "in.glb",
        [](const fs::path& d) {
            tinygltf::Model m = character();
            addTexture(m, text("RIFF\x10\x00\x00\x00WEBPVP8 not really"));
            tinygltf::Value::Object source;
            source["source"] = tinygltf::Value(0);
            m.textures[0].extensions["EXT_texture_webp"] = tinygltf::Value(source);
            m.textures[0].source = -1;
            m.extensionsUsed.push_back("EXT_texture_webp");
            m.extensionsRequired.push_back("EXT_texture_webp");
            write(d / "in.glb", glb(m));
        },
        "the file requires the extension EXT_texture_webp, which mdlconvert does not read");

    // ---- accessors ----
    refused("JointsAsFloats", "in.glb", asGlb([](tinygltf::Model& m) {
                jointsAs<float>(m, TINYGLTF_COMPONENT_TYPE_FLOAT, -1e9f);
            }),
            "JOINTS_0 (accessor 6) has components of type float; glTF allows unsigned bytes or "
            "unsigned shorts");
    refused("JointsAsShorts", "in.glb", asGlb([](tinygltf::Model& m) {
                jointsAs<std::int16_t>(m, TINYGLTF_COMPONENT_TYPE_SHORT, -32768);
            }),
            "JOINTS_0 (accessor 6) has components of type short");
    refused("JointsAsBytes", "in.glb", asGlb([](tinygltf::Model& m) {
                jointsAs<std::int8_t>(m, TINYGLTF_COMPONENT_TYPE_BYTE, -1);
            }),
            "JOINTS_0 (accessor 6) has components of type byte");
    refused("JointIndexPastTheSkin", "in.glb",
            asGlb([](tinygltf::Model& m) { viewBytes(m, 1)[0] = 200; }),
            "a vertex names joint 200; the skin has 3 joints");
    refused("IndexOutOfRange", "in.glb", asGlb([](tinygltf::Model& m) {
                const std::uint16_t past = 60000;
                std::memcpy(viewBytes(m, 3) + 2, &past, 2);
            }),
            "an index names a vertex past the primitive's end");
    refused("AccessorPastItsView", "in.glb",
            asGlb([](tinygltf::Model& m) { m.accessors[0].count = 100000; }),
            "accessor 0 lies outside its buffer view");
    refused("MeshPastTheVertexBound", "in.glb",
            asGlb([](tinygltf::Model& m) { m.accessors[0].count = 300000; }),
            "the meshes hold more than 262144 vertices in all, too many to import");
    converts("SparsePositions", "in.glb", [](const fs::path& d) {
        tinygltf::Model m = character();
        write(d / "plain.glb", glb(m));
        // The first two vertices zeroed in the view; the sparse values put them back.
        float first[6];
        std::memcpy(first, viewBytes(m, 0), sizeof first);
        std::memset(viewBytes(m, 0), 0, sizeof first);
        tinygltf::Accessor& a = m.accessors[0];
        a.sparse.isSparse = true;
        a.sparse.count = 2;
        a.sparse.indices.bufferView = addView(m, Bytes{0, 0, 1, 0});
        a.sparse.indices.byteOffset = 0;
        a.sparse.indices.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
        const auto* p = reinterpret_cast<const std::uint8_t*>(first);
        a.sparse.values.bufferView = m.accessors[0].bufferView; // placeholder, set below
        a.sparse.values.bufferView = addView(m, Bytes(p, p + sizeof first));
        a.sparse.values.byteOffset = 0;
        write(d / "in.glb", glb(m));
    });
    converts("QuantizedPositions", "in.glb", [](const fs::path& d) {
        // As gltfpack writes a skinned mesh: positions as normalised shorts over the mesh's
        // extent, the extent moved into the inverse bind matrices.
        tinygltf::Model m = character();
        write(d / "plain.glb", glb(m));
        const float extent = 8;
        const float* f = reinterpret_cast<const float*>(viewBytes(m, 0));
        std::vector<std::int16_t> q;
        for (std::size_t i = 0; i < m.accessors[0].count * 3; ++i)
            q.push_back(std::int16_t(std::lround(f[i] / extent * 32767)));
        const int positions = addAccessor(m, q, TINYGLTF_COMPONENT_TYPE_SHORT, TINYGLTF_TYPE_VEC3,
                                          m.accessors[0].count);
        m.accessors.back().normalized = true;
        m.meshes[0].primitives[0].attributes["POSITION"] = positions;
        std::vector<float> ibm;
        for (int j = 0; j < 3; ++j) {
            const auto b = translateScale(10.0f * float(j), extent);
            ibm.insert(ibm.end(), b.begin(), b.end());
        }
        m.skins[0].inverseBindMatrices =
            addAccessor(m, ibm, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_MAT4, 3);
        m.extensionsUsed.push_back("KHR_mesh_quantization");
        m.extensionsRequired.push_back("KHR_mesh_quantization");
        write(d / "in.glb", glb(m));
    });

    // ---- values that are not finite once computed ----
    // glTF skinning of this file gives a character 3e38 tall: scaled to the games' height, every
    // value finite.
    converts("InverseBindsOf3e38", "in.glb", asGlb([](tinygltf::Model& m) {
                 std::vector<float> ibm;
                 for (int j = 0; j < 3; ++j) {
                     const auto b = translateScale(0, 3e38f);
                     ibm.insert(ibm.end(), b.begin(), b.end());
                 }
                 m.skins[0].inverseBindMatrices =
                     addAccessor(m, ibm, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_MAT4, 3);
             }));
    refused("JointFarPastTheMesh", "in.glb", asGlb([](tinygltf::Model& m) {
                m.nodes[1].translation = {0, 1e30, 0};
            }),
            "values past what the model stores: bone 1 \"joint1\"'s rest value would be");
    converts("ControllerRangesPastTheFloats", "in.gltf", asGltf([](tinygltf::Model& m) {
                 // Doubles that are infinite once stored as the model's floats.
                 tinygltf::Value::Object controller;
                 controller["bone"] = tinygltf::Value(1);
                 controller["kind"] = tinygltf::Value(8);
                 controller["rangeStart"] = tinygltf::Value(1e300);
                 controller["rangeEnd"] = tinygltf::Value(-1e300);
                 controller["adjust"] = tinygltf::Value(1e300);
                 tinygltf::Value::Object extras;
                 extras["controllers"] =
                     tinygltf::Value(tinygltf::Value::Array{tinygltf::Value(controller)});
                 m.scenes[0].extras = tinygltf::Value(extras);
             }));
    refused(
        "NumberPastTheDoubles", "in.gltf",
        [](const fs::path& d) {
            std::string j = json(character());
            j.replace(j.find("\"scenes\""), 0, "\"extras\":{\"rangeStart\":1e999},");
            write(d / "in.gltf", j);
        },
        "number overflow parsing '1e999'");

    // ---- a capture longer than the format's offsets reach ----
    converts(
        "LongCaptureOfManyJoints", "in.glb",
        [](const fs::path& d) {
            // 60 joints, every one turning all the time, 600 frames at 30 per second.
            tinygltf::Model m = character(60, 4);
            m.animations.clear();
            tinygltf::Animation capture;
            capture.name = "capture";
            std::vector<float> times;
            for (int k = 0; k < 600; ++k) times.push_back(float(k) / 30);
            const int input = addAccessor(m, times, TINYGLTF_COMPONENT_TYPE_FLOAT,
                                          TINYGLTF_TYPE_SCALAR, times.size());
            m.accessors.back().minValues = {0};
            m.accessors.back().maxValues = {double(times.back())};
            for (int j = 0; j < 60; ++j) {
                std::vector<float> q;
                for (int k = 0; k < 600; ++k) {
                    const double a = 0.3 * std::sin(k * 0.05 + j), b = 0.2 * std::cos(k * 0.07 - j);
                    const double w = std::cos(a / 2) * std::cos(b / 2);
                    q.insert(q.end(), {float(std::sin(a / 2) * std::cos(b / 2)),
                                       float(std::cos(a / 2) * std::sin(b / 2)),
                                       float(std::sin(a / 2) * std::sin(b / 2)), float(w)});
                }
                tinygltf::AnimationSampler sampler;
                sampler.input = input;
                sampler.output =
                    addAccessor(m, q, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC4, 600);
                capture.samplers.push_back(sampler);
                tinygltf::AnimationChannel channel;
                channel.sampler = j;
                channel.target_node = j;
                channel.target_path = "rotation";
                capture.channels.push_back(channel);
            }
            m.animations.push_back(capture);
            write(d / "in.glb", glb(m));
        },
        "animation \"capture\" resampled from 30 to ");

    // ---- nodes, extensions ----
    refused("NodeItsOwnChild", "in.gltf", asGltf([](tinygltf::Model& m) {
                m.nodes[1].children = {1, 2};
            }),
            "node 1 names itself as its child");
    refused("ChildCycle", "in.gltf", asGltf([](tinygltf::Model& m) { m.nodes[2].children = {0}; }),
            "cycle");
    refused("UnknownRequiredExtension", "in.glb", asGlb([](tinygltf::Model& m) {
                m.extensionsUsed.push_back("KHR_materials_unknown");
                m.extensionsRequired.push_back("KHR_materials_unknown");
            }),
            "the file requires the extension KHR_materials_unknown, which mdlconvert does not "
            "read");
    converts("UnknownOptionalExtension", "in.glb", asGlb([](tinygltf::Model& m) {
                 m.extensionsUsed.push_back("KHR_materials_unknown");
             }));
    return k;
}

} // namespace craftedgltf
