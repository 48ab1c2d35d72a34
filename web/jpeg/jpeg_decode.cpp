// libjpeg's decompression calls over stb_image: the whole stream is read and decoded at
// jpeg_read_header, and jpeg_read_scanlines copies rows out of the decoded picture.
#include <jpeglib.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

struct quorvel_jpeg_state {
    std::vector<unsigned char> stream;
    unsigned char* pixels = nullptr;           // stb_image's decoded rows, top row first
    std::vector<std::vector<JSAMPLE>> rows;    // the rows alloc_sarray handed out
    std::vector<std::vector<JSAMPROW>> arrays; // and their row pointers
};

namespace {

[[noreturn]] void fail(j_decompress_ptr cinfo) {
    cinfo->err->error_exit(reinterpret_cast<j_common_ptr>(cinfo));
    std::abort(); // an error exit must not return
}

void defaultErrorExit(j_common_ptr) {
    std::abort();
}

JSAMPARRAY allocRows(j_common_ptr cinfo, int, JDIMENSION samplesPerRow, JDIMENSION rowCount) {
    quorvel_jpeg_state& s = *cinfo->state;
    std::vector<JSAMPROW>& array = s.arrays.emplace_back(rowCount);
    for (JDIMENSION i = 0; i < rowCount; ++i) array[i] = s.rows.emplace_back(samplesPerRow).data();
    return array.data();
}

jpeg_memory_mgr memoryManager = {allocRows};

} // namespace

extern "C" {

jpeg_error_mgr* jpeg_std_error(jpeg_error_mgr* err) {
    err->error_exit = defaultErrorExit;
    return err;
}

void jpeg_create_decompress(j_decompress_ptr cinfo) {
    cinfo->mem = &memoryManager;
    cinfo->state = new quorvel_jpeg_state;
}

void jpeg_destroy_decompress(j_decompress_ptr cinfo) {
    if (!cinfo->state) return;
    stbi_image_free(cinfo->state->pixels);
    delete cinfo->state;
    cinfo->state = nullptr;
}

void jpeg_stdio_src(j_decompress_ptr cinfo, FILE* file) {
    std::vector<unsigned char>& stream = cinfo->state->stream;
    unsigned char chunk[4096];
    for (std::size_t n; (n = fread(chunk, 1, sizeof chunk, file)) > 0;)
        stream.insert(stream.end(), chunk, chunk + n);
}

void jpeg_mem_src(j_decompress_ptr cinfo, const unsigned char* data, unsigned long size) {
    cinfo->state->stream.assign(data, data + size);
}

int jpeg_read_header(j_decompress_ptr cinfo, boolean) {
    quorvel_jpeg_state& s = *cinfo->state;
    if (s.stream.empty() || s.stream.size() > 0x7fffffff) fail(cinfo);
    int width = 0, height = 0, components = 0;
    if (!stbi_info_from_memory(s.stream.data(), int(s.stream.size()), &width, &height,
                               &components) ||
        (components != 1 && components != 3))
        fail(cinfo);
    cinfo->image_width = JDIMENSION(width);
    cinfo->image_height = JDIMENSION(height);
    cinfo->num_components = components;
    return 1; // JPEG_HEADER_OK
}

boolean jpeg_start_decompress(j_decompress_ptr cinfo) {
    quorvel_jpeg_state& s = *cinfo->state;
    int width = 0, height = 0, components = 0;
    s.pixels = stbi_load_from_memory(s.stream.data(), int(s.stream.size()), &width, &height,
                                     &components, cinfo->num_components);
    if (!s.pixels || JDIMENSION(width) != cinfo->image_width ||
        JDIMENSION(height) != cinfo->image_height)
        fail(cinfo);
    cinfo->output_width = cinfo->image_width;
    cinfo->output_height = cinfo->image_height;
    cinfo->output_components = cinfo->num_components;
    cinfo->output_scanline = 0;
    return TRUE;
}

JDIMENSION jpeg_read_scanlines(j_decompress_ptr cinfo, JSAMPARRAY rows, JDIMENSION maxLines) {
    const quorvel_jpeg_state& s = *cinfo->state;
    const std::size_t stride =
        std::size_t(cinfo->output_width) * std::size_t(cinfo->output_components);
    JDIMENSION n = 0;
    for (; n < maxLines && cinfo->output_scanline < cinfo->output_height; ++n) {
        std::memcpy(rows[n], s.pixels + stride * cinfo->output_scanline, stride);
        ++cinfo->output_scanline;
    }
    return n;
}

boolean jpeg_finish_decompress(j_decompress_ptr) {
    return TRUE;
}

} // extern "C"
