// glTF reading with checks ahead of tinygltf: the files, the JSON's counts, the containers.
#include "tools/mdlconvert/gltf_load.h"

#include "tools/mdlconvert/convert_options.h"
#include "tools/mdlconvert/gltf_decompress.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>

namespace mdlconvert {

namespace {

using Json = nlohmann::json;

// Turns the bytes of a glTF file into a tinygltf model, refusing bad input before the costly step
// that would meet it. loadGltfFile reads the file and hands it to parseGltf, which checks the
// container's lengths and the JSON's nesting before the loader runs. During the load tinygltf
// calls loadPicture for the pictures, and that reads their size from the header before decoding.
// One PictureBudget, living on parseGltf's stack, carries the pixel total from picture to picture
// within a single parse. Failures leave as ConvertError, with the loader's message cut to one
// line.
std::uint32_t le32(const std::uint8_t* p) {
    std::uint32_t v;
    // Copying avoids a misaligned read, since p may point anywhere in the file. The value takes
    // the host's byte order, so it is right on little-endian machines.
    std::memcpy(&v, p, 4);
    return v;
}

std::string mebibytes(std::uint64_t bytes) {
    return std::to_string(bytes >> 20) + " MiB";
}

// ---- files ----

// Closes the descriptor at the end of the scope.
struct FileDescriptor {
    int fd;
    ~FileDescriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// The whole regular file into out, at most limit bytes; else false and the reason.
template <class Byte>
bool readRegular(const std::string& path, std::uint64_t limit, std::vector<Byte>& out,
                 std::string& reason) {
    // Opened without waiting (a FIFO would wait for a writer), then refused unless regular.
    FileDescriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (file.fd < 0) {
        reason = errno == ENOENT ? "no such file" : std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(file.fd, &st) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        reason = "a folder, not a file";
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        reason = std::string("not a regular file (") +
                 (S_ISFIFO(st.st_mode)                         ? "a FIFO"
                  : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "a device"
                                                               : "a socket") +
                 ")";
        return false;
    }
    const std::uint64_t size = std::uint64_t(st.st_size);
    if (size > limit) {
        reason = std::to_string(size) + " bytes, more than the " +
                 (limit == maxInputBytes
                      ? mebibytes(limit) + " mdlconvert reads"
                      : std::to_string(limit) + " left of the " + mebibytes(maxInputBytes) +
                            " mdlconvert reads for one glTF");
        return false;
    }
    out.resize(static_cast<std::size_t>(size));
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t n = ::read(file.fd, out.data() + done, out.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            reason = std::strerror(errno);
            return false;
        }
        if (n == 0) {
            reason = "shorter than its size (changed while read)";
            return false;
        }
        done += std::size_t(n);
    }
    return true;
}

// ---- the JSON, counted before it is parsed into anything ----

// The bound on each kind of element, by the array holding them: top-level arrays by their name,
// the arrays inside their elements as "parent.name".
std::size_t elementBound(const std::string& kind) {
    static const std::map<std::string, std::size_t> bounds = {{"accessors", 65536},
                                                              {"bufferViews", 65536},
                                                              {"buffers", 1024},
                                                              {"images", 1024},
                                                              {"materials", 1024},
                                                              {"meshes", 4096},
                                                              {"nodes", 16384},
                                                              {"samplers", 1024},
                                                              {"scenes", 1024},
                                                              {"skins", 1024},
                                                              {"textures", 4096},
                                                              {"animations", 512},
                                                              {"cameras", 1024},
                                                              {"extensionsUsed", 1024},
                                                              {"extensionsRequired", 1024},
                                                              {"meshes.primitives", 16384},
                                                              {"animations.channels", 32768},
                                                              {"animations.samplers", 32768},
                                                              {"extensions.lights", 1024}};
    const auto it = bounds.find(kind);
    return it == bounds.end() ? 0 : it->second;
}

// Walks the JSON with nlohmann's event parser (nothing is kept) and stops at the first bound
// passed: the nesting depth, the values in all, the elements of each kind.
class JsonCounter : public nlohmann::json_sax<Json> {
  public:
    std::string problem;

    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    bool number_integer(number_integer_t) override { return value(); }
    bool number_unsigned(number_unsigned_t) override { return value(); }
    bool number_float(number_float_t, const string_t&) override { return value(); }
    bool string(string_t&) override { return value(); }
    bool binary(binary_t&) override { return value(); }
    bool start_object(std::size_t) override { return open(false); }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(true); }
    bool end_array() override { return close(); }
    bool key(string_t& k) override {
        key_ = k.size() > 64 ? std::string() : k;
        return true;
    }
    bool parse_error(std::size_t, const std::string&,
                     const nlohmann::detail::exception& e) override {
        // nlohmann's own line, without its "[json.exception.parse_error.101] " tag.
        std::string line = e.what();
        if (!line.empty() && line[0] == '[' && line.find("] ") != std::string::npos)
            line = line.substr(line.find("] ") + 2);
        problem = "invalid glTF: " + line;
        return false;
    }

  private:
    struct Frame {
        bool array;
        std::string key;  // the member holding this container ("" for an array element)
        std::string kind; // for a bounded array: the kind of its elements
    };

    bool value() {
        if (++values_ > maxJsonValues) {
            problem = "the JSON holds more than " + std::to_string(maxJsonValues) + " values";
            return false;
        }
        if (!stack_.empty() && !stack_.back().kind.empty()) {
            // Elements of one kind in several arrays (the primitives of every mesh) count together.
            const std::string& kind = stack_.back().kind;
            const std::size_t bound = elementBound(kind);
            if (++counts_[kind] > bound) {
                problem = "the file has more than " + std::to_string(bound) + " " + kind +
                          ", more than mdlconvert reads";
                return false;
            }
        }
        return true;
    }

    bool open(bool array) {
        if (!value()) return false;
        if (stack_.size() >= std::size_t(maxJsonDepth)) {
            problem = "JSON nested deeper than " + std::to_string(maxJsonDepth) + " levels";
            return false;
        }
        const bool element = !stack_.empty() && stack_.back().array;
        Frame f{array, element ? std::string() : key_, std::string()};
        if (array && stack_.size() == 1) f.kind = f.key;
        if (array && stack_.size() == 3) f.kind = stack_[1].key + "." + f.key;
        if (elementBound(f.kind) == 0) f.kind.clear();
        stack_.push_back(std::move(f));
        return true;
    }

    bool close() {
        if (stack_.empty()) return false;
        stack_.pop_back();
        return true;
    }

    std::vector<Frame> stack_;
    std::map<std::string, std::size_t> counts_;
    std::string key_;
    std::size_t values_ = 0;
};

// What the JSON asks that tinygltf would not check or would mishandle: every buffer's byteLength,
// the extensions it requires; and the fallback buffers of EXT_meshopt_compression, which hold no
// data, made into a small one (the views naming them are decoded from their compressed data).
// True when the JSON was changed.
bool checkJson(Json& root) {
    if (!root.is_object()) throw ConvertError("invalid glTF: the JSON is not an object");
    bool changed = false;
    if (const auto it = root.find("buffers"); it != root.end() && it->is_array()) {
        for (std::size_t i = 0; i < it->size(); ++i) {
            Json& buffer = (*it)[i];
            if (!buffer.is_object()) continue;
            const auto length = buffer.find("byteLength");
            const std::string what = "buffer " + std::to_string(i);
            if (length == buffer.end() || !length->is_number_integer())
                throw ConvertError(what + " has no byteLength");
            if (!(length->get<std::int64_t>() >= 1))
                throw ConvertError(what + " has a byteLength of " +
                                   std::to_string(length->get<std::int64_t>()) +
                                   " (glTF asks for at least 1)");
            const Json* fallback = nullptr;
            if (const auto ext = buffer.find("extensions"); ext != buffer.end() && ext->is_object())
                if (const auto m = ext->find("EXT_meshopt_compression");
                    m != ext->end() && m->is_object())
                    if (const auto f = m->find("fallback"); f != m->end()) fallback = &*f;
            if (fallback && fallback->is_boolean() && fallback->get<bool>() &&
                !buffer.contains("uri")) {
                buffer["byteLength"] = 4;
                buffer["uri"] = "data:application/octet-stream;base64,AAAAAA==";
                changed = true;
            }
        }
    }
    // tinygltf refuses indices without a buffer view, as KHR_draco_mesh_compression writes them:
    // such an accessor is given the compressed view until the decoder replaces its data.
    const auto accessors = root.find("accessors");
    if (const auto meshes = root.find("meshes"); meshes != root.end() && meshes->is_array() &&
                                                 accessors != root.end() && accessors->is_array())
        for (Json& mesh : *meshes) {
            if (!mesh.is_object() || !mesh.contains("primitives") || !mesh["primitives"].is_array())
                continue;
            for (Json& primitive : mesh["primitives"]) {
                if (!primitive.is_object()) continue;
                const auto ext = primitive.find("extensions");
                const auto indices = primitive.find("indices");
                if (ext == primitive.end() || !ext->is_object() || indices == primitive.end() ||
                    !indices->is_number_unsigned())
                    continue;
                const auto draco = ext->find("KHR_draco_mesh_compression");
                if (draco == ext->end() || !draco->is_object() || !draco->contains("bufferView"))
                    continue;
                const std::size_t i = indices->get<std::size_t>();
                if (i < accessors->size() && (*accessors)[i].is_object() &&
                    !(*accessors)[i].contains("bufferView")) {
                    (*accessors)[i]["bufferView"] = (*draco)["bufferView"];
                    changed = true;
                }
            }
        }
    std::vector<std::string> unread;
    if (const auto it = root.find("extensionsRequired"); it != root.end() && it->is_array())
        for (const Json& name : *it) {
            const std::string n = name.is_string() ? name.get<std::string>() : "(not a name)";
            if (std::find_if(std::begin(requiredExtensionsRead), std::end(requiredExtensionsRead),
                             [&](const char* r) { return n == r; }) ==
                    std::end(requiredExtensionsRead) &&
                std::find(unread.begin(), unread.end(), n) == unread.end())
                unread.push_back(n.size() > 64 ? n.substr(0, 64) + "..." : n);
        }
    if (!unread.empty()) {
        std::string list;
        for (std::size_t i = 0; i < unread.size() && i < 4; ++i)
            list += (i ? (i + 1 == unread.size() ? " and " : ", ") : "") + unread[i];
        if (unread.size() > 4) list += " and " + std::to_string(unread.size() - 4) + " more";
        throw ConvertError("the file requires the extension" +
                           std::string(unread.size() > 1 ? "s " : " ") + list +
                           ", which mdlconvert does not read");
    }
    return changed;
}

// ---- tinygltf's file access, through the checks ----

struct ReadContext {
    std::string base;                            // the folder of the .gltf, with a '/' at the end
    std::uint64_t left;                          // bytes left of maxInputBytes
    bool external = true;                        // false: no file is read
    std::map<std::string, std::string> failures; // by the name in the file (decoded)
    std::string firstFailure;
};

std::string percentDecoded(const std::string& s) {
    const auto hex = [](char c) {
        return c >= '0' && c <= '9'   ? c - '0'
               : c >= 'a' && c <= 'f' ? c - 'a' + 10
               : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                      : -1;
    };
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i] == '%' && i + 2 < s.size() && hex(s[i + 1]) >= 0 && hex(s[i + 2]) >= 0) {
            out += char(hex(s[i + 1]) * 16 + hex(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    return out;
}

bool readNamedFile(std::vector<unsigned char>* out, std::string* err, const std::string& path,
                   void* user) {
    auto& ctx = *static_cast<ReadContext*>(user);
    std::string name = path;
    if (name.compare(0, ctx.base.size(), ctx.base) == 0) name = name.substr(ctx.base.size());
    std::string reason;
    const auto schemeEnd = std::find_if_not(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
    if (!ctx.external) {
        reason = "not read (files named by the glTF are not read here)";
    } else if (!name.empty() && name[0] == '/') {
        reason = "an absolute path; mdlconvert reads only files named relative to the glTF file";
    } else if (schemeEnd != name.begin() && schemeEnd != name.end() && *schemeEnd == ':') {
        reason = "not a file name (mdlconvert reads only files beside the glTF file)";
    } else {
        if (readRegular(path, ctx.left, *out, reason)) {
            ctx.left -= out->size();
            return true;
        }
    }
    const std::string line = "\"" + (name.size() > 100 ? name.substr(0, 100) + "..." : name) +
                             "\" (named by the file): " + reason;
    ctx.failures.emplace(name, line);
    if (ctx.firstFailure.empty()) ctx.firstFailure = line;
    if (err) *err += line;
    return false;
}

// Keeps a picture's bytes for decodePicture; a picture in a buffer view is left in its view, whose
// place in its buffer is checked only after parsing.
bool keepPicture(tinygltf::Image* image, const int, std::string*, std::string*, int, int,
                 const unsigned char* bytes, int size, void*) {
    if (image->bufferView < 0 && bytes && size > 0) image->image.assign(bytes, bytes + size);
    image->width = image->height = 0;
    image->component = 0;
    return true;
}

std::string firstLine(const std::string& text) {
    // Without a newline find returns npos, and substr then keeps the whole text.
    std::string line = text.substr(0, text.find('\n'));
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    return line.size() > 200 ? line.substr(0, 200) : line;
}

// Every buffer view inside its buffer, after EXT_meshopt_compression's were decoded.
void checkBufferViews(const tinygltf::Model& m) {
    for (std::size_t i = 0; i < m.bufferViews.size(); ++i) {
        const tinygltf::BufferView& v = m.bufferViews[i];
        const std::string what = "buffer view " + std::to_string(i);
        if (v.buffer < 0 || std::size_t(v.buffer) >= m.buffers.size())
            throw ConvertError(what + " names a missing buffer");
        const std::size_t size = m.buffers[std::size_t(v.buffer)].data.size();
        if (v.byteLength < 1 || v.byteOffset > size || v.byteLength > size - v.byteOffset)
            throw ConvertError(what + " (" + std::to_string(v.byteLength) + " bytes at " +
                               std::to_string(v.byteOffset) + ") lies outside buffer " +
                               std::to_string(v.buffer) + " (" + std::to_string(size) + " bytes)");
    }
}

} // namespace

std::vector<std::uint8_t> readRegularFile(const std::string& path, std::uint64_t limit) {
    std::vector<std::uint8_t> bytes;
    std::string reason;
    if (!readRegular(path, limit, bytes, reason)) throw ConvertError(reason);
    return bytes;
}

tinygltf::Model parseGltf(std::span<const std::uint8_t> bytes, bool binary,
                          const std::string& baseDir, bool externalFiles) {
    if (bytes.size() > maxInputBytes)
        throw ConvertError("file larger than " + mebibytes(maxInputBytes));
    const char* json = reinterpret_cast<const char*>(bytes.data());
    std::size_t jsonSize = bytes.size();
    std::span<const std::uint8_t> bin;
    if (binary) {
        if (bytes.size() < 20 || std::memcmp(bytes.data(), "glTF", 4) != 0)
            throw ConvertError("not a binary glTF file (no glTF header)");
        if (le32(bytes.data() + 4) != 2)
            throw ConvertError("binary glTF of a version other than 2");
        const std::uint64_t length = le32(bytes.data() + 8);
        const std::uint64_t chunk = le32(bytes.data() + 12);
        if (length > bytes.size() || length < 20 || chunk > length - 20 || chunk % 4 != 0 ||
            le32(bytes.data() + 16) != 0x4E4F534A)
            throw ConvertError("binary glTF with chunk lengths outside the file");
        const std::uint64_t binStart = 20 + chunk;
        if (binStart < length) {
            if (length - binStart < 8 || le32(bytes.data() + binStart) > length - binStart - 8)
                throw ConvertError("binary glTF with chunk lengths outside the file");
            bin = bytes.subspan(std::size_t(binStart),
                                std::size_t(le32(bytes.data() + binStart)) + 8);
        }
        json = reinterpret_cast<const char*>(bytes.data() + 20);
        jsonSize = std::size_t(chunk);
    }

    JsonCounter counter;
    if (!Json::sax_parse(json, json + jsonSize, &counter)) {
        if (counter.problem.empty()) counter.problem = "invalid glTF: the JSON ends early";
        throw ConvertError(counter.problem);
    }
    Json root = Json::parse(json, json + jsonSize, nullptr, false);
    if (root.is_discarded()) throw ConvertError("invalid glTF: the JSON cannot be parsed");
    std::string patched;
    std::vector<std::uint8_t> patchedGlb;
    if (checkJson(root)) {
        patched = root.dump();
        while (patched.size() % 4) patched += ' ';
        if (binary) {
            // The same container around the changed JSON.
            const auto put32 = [&](std::uint32_t v) {
                const auto* p = reinterpret_cast<const std::uint8_t*>(&v);
                patchedGlb.insert(patchedGlb.end(), p, p + 4);
            };
            put32(0x46546C67);
            put32(2);
            put32(std::uint32_t(20 + patched.size() + bin.size()));
            put32(std::uint32_t(patched.size()));
            put32(0x4E4F534A);
            patchedGlb.insert(patchedGlb.end(), patched.begin(), patched.end());
            patchedGlb.insert(patchedGlb.end(), bin.begin(), bin.end());
            bytes = patchedGlb;
        } else {
            json = patched.data();
            jsonSize = patched.size();
        }
    }
    root = Json();

    ReadContext ctx;
    ctx.base = baseDir.empty() ? std::string("./") : baseDir;
    if (ctx.base.back() != '/') ctx.base += '/';
    ctx.left = maxInputBytes - std::min<std::uint64_t>(bytes.size(), maxInputBytes);
    ctx.external = externalFiles;
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(keepPicture, nullptr);
    loader.SetFsCallbacks({[](const std::string&, void*) { return true; },
                           [](const std::string& path, void*) { return path; }, readNamedFile,
                           [](std::string*, const std::string&, const std::vector<unsigned char>&,
                              void*) { return false; },
                           &ctx});
    tinygltf::Model model;
    std::string err, warn;
    bool ok = false;
    try {
        ok = binary ? loader.LoadBinaryFromMemory(&model, &err, &warn, bytes.data(),
                                                  unsigned(bytes.size()), baseDir)
                    : loader.LoadASCIIFromString(&model, &err, &warn, json, unsigned(jsonSize),
                                                 baseDir);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        err = e.what();
    }
    if (!ok) {
        // A file it names that could not be read says more than tinygltf's account of it.
        if (!ctx.firstFailure.empty() && err.find(ctx.firstFailure) != std::string::npos)
            throw ConvertError(ctx.firstFailure);
        throw ConvertError("invalid glTF: " + firstLine(err.empty() ? warn : err));
    }
    for (tinygltf::Image& image : model.images)
        if (image.image.empty() && image.bufferView < 0 && !image.uri.empty()) {
            const auto it = ctx.failures.find(percentDecoded(image.uri));
            image.extras_json_string =
                it != ctx.failures.end() ? it->second : "\"" + image.uri + "\": not read";
        }
    decompressGltf(model, ctx.left);
    checkBufferViews(model);
    return model;
}

tinygltf::Model loadGltfFile(const std::string& path) {
    const std::vector<std::uint8_t> bytes = readRegularFile(path, maxInputBytes);
    std::string base = std::filesystem::path(path).parent_path().string();
    if (base.empty()) base = ".";
    return parseGltf(bytes, hasExtension(path, ".glb"), base);
}

std::string percentEncoded(const std::string& name) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) && c < 128) {
            out += ch;
        } else if (c == '-' || c == '.' || c == '_' || c == '~') {
            out += ch;
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

} // namespace mdlconvert
