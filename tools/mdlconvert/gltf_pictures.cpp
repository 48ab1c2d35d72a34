// Pictures decoded with stb_image after its own header reader has sized them.
#include "tools/mdlconvert/gltf_pictures.h"

#include "tools/mdlconvert/gltf_load.h"

#include <stb_image.h>

#include <cstring>
#include <memory>
#include <span>
#include <string>

namespace mdlconvert {

namespace {

std::string nameOf(const tinygltf::Model& m, int index) {
    const tinygltf::Image& image = m.images[std::size_t(index)];
    std::string name = image.name.empty() ? image.uri : image.name;
    if (name.size() > 60 || name.compare(0, 5, "data:") == 0) name.clear();
    return "image " + std::to_string(index) + (name.empty() ? "" : " \"" + name + "\"");
}

// The SOS markers of a JPEG: a progressive one decodes every texel once per scan, so its scans
// bound its work. (A marker inside other segments counts too; the bound allows for that.)
int jpegScans(std::span<const std::uint8_t> b) {
    int scans = 0;
    for (std::size_t i = 0; i + 1 < b.size(); ++i)
        if (b[i] == 0xFF && b[i + 1] == 0xDA) ++scans;
    return scans;
}

constexpr int maxJpegScans = 64;

} // namespace

Picture decodePicture(const tinygltf::Model& m, int index, std::size_t& texelsDecoded) {
    if (index < 0 || std::size_t(index) >= m.images.size())
        throw ConvertError("image " + std::to_string(index) + " does not exist");
    const tinygltf::Image& image = m.images[std::size_t(index)];
    const std::string what = nameOf(m, index);
    std::span<const std::uint8_t> bytes;
    if (image.bufferView >= 0) {
        // parseGltf checked every view inside its buffer.
        if (std::size_t(image.bufferView) >= m.bufferViews.size())
            throw ConvertError(what + " names a missing buffer view");
        const tinygltf::BufferView& v = m.bufferViews[std::size_t(image.bufferView)];
        const auto& data = m.buffers.at(std::size_t(v.buffer)).data;
        if (v.byteOffset > data.size() || v.byteLength > data.size() - v.byteOffset)
            throw ConvertError(what + " lies outside its buffer");
        bytes = {data.data() + v.byteOffset, v.byteLength};
    } else {
        if (!image.extras_json_string.empty())
            throw ConvertError(what + ": " + image.extras_json_string);
        bytes = image.image;
    }
    if (bytes.empty()) throw ConvertError(what + " holds no picture");
    static const std::uint8_t png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    const bool isPng = bytes.size() >= 8 && std::memcmp(bytes.data(), png, 8) == 0;
    const bool isJpeg =
        bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
    if (!isPng && !isJpeg) {
        const bool webp = bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
                          std::memcmp(bytes.data() + 8, "WEBP", 4) == 0;
        throw ConvertError(what + (webp ? " is a WebP picture, which mdlconvert does not decode"
                                        : " is neither a PNG nor a JPEG picture"));
    }
    if (bytes.size() > std::size_t(std::numeric_limits<int>::max()))
        throw ConvertError(what + " is too large");
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int size = int(bytes.size());
    int width = 0, height = 0, comps = 0;
    if (!stbi_info_from_memory(data, size, &width, &height, &comps))
        throw ConvertError(what + " cannot be read (" + stbi_failure_reason() + ")");
    const std::size_t texels = std::size_t(width) * std::size_t(height);
    if (width < 1 || height < 1 || width > maxPictureSide || height > maxPictureSide ||
        texels >
            std::size_t(maxPicturePixels) - std::min(texelsDecoded, std::size_t(maxPicturePixels)))
        throw ConvertError(what + " is " + std::to_string(width) + "x" + std::to_string(height) +
                           ", more than mdlconvert decodes (" + std::to_string(maxPictureSide) +
                           " a side, " + std::to_string(maxPicturePixels >> 20) +
                           "M texels for all pictures of a file)");
    if (isJpeg && jpegScans(bytes) > maxJpegScans)
        throw ConvertError(what + " is a JPEG of more than " + std::to_string(maxJpegScans) +
                           " scans, more than mdlconvert decodes");
    texelsDecoded += texels;
    int w = 0, h = 0, c = 0;
    const std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load_from_memory(data, size, &w, &h, &c, 4), stbi_image_free);
    if (!pixels) throw ConvertError(what + " cannot be decoded (" + stbi_failure_reason() + ")");
    if (w != width || h != height)
        throw ConvertError(what + " decodes to a size other than its header's");
    Picture picture;
    picture.width = w;
    picture.height = h;
    picture.rgba.assign(pixels.get(), pixels.get() + texels * 4);
    return picture;
}

} // namespace mdlconvert
