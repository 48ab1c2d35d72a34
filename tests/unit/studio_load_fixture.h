// What the loading tests share besides the sample model (tools/modelwriter/sample_model.h):
// patching a record field in written bytes, a fake texture uploader and a decoder of a channel's
// runs that follows the file format directly.
#pragma once

#include "studio/model_files.h"
#include "studio/records.h"
#include "tools/modelwriter/model_writer.h"
#include "tools/modelwriter/sample_model.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fixture {

// Mutable views of written records, for breaking one field at a time.
template <class Record>
Record& at(std::vector<std::uint8_t>& file, std::int32_t tableOffset, int index = 0) {
    return *recordAt<Record>(file.data(), tableOffset, index);
}
inline ModelHeader& header(std::vector<std::uint8_t>& file) {
    return at<ModelHeader>(file, 0);
}

// Texture uploads seen by fakeUpload, in order.
struct Upload {
    int width, height;
    std::uint8_t firstTexel[3]; // palette colour of the first pixel
};
inline std::vector<Upload>& uploads() {
    static std::vector<Upload> seen;
    return seen;
}
// An uploader without GL: records the texture and names it 1000, 1001, ...
inline void fakeUpload(TextureRecord& record, const std::uint8_t* pixels,
                       const std::uint8_t* palette) {
    const std::uint8_t* colour = palette + 3 * pixels[0];
    uploads().push_back({record.width, record.height, {colour[0], colour[1], colour[2]}});
    record.pixelOffset = 999 + std::int32_t(uploads().size());
}

// Loads written files into an instance with fakeUpload; the problem text when refused.
inline std::string load(ModelInstance& instance, const mdl::ModelFiles& files) {
    const auto problem =
        loadModelFromBytes(instance, files.main, files.texture, files.groups, fakeUpload);
    return problem ? problem->reason : "";
}

// Frame values of a channel stream, frame by frame, read as the format describes the runs.
inline std::vector<std::int16_t> decodeRuns(const std::uint8_t* stream, int frameCount) {
    std::vector<std::int16_t> frames;
    while (int(frames.size()) < frameCount) {
        const int valid = stream[0], total = stream[1];
        for (int k = 0; k < total; ++k)
            frames.push_back(loadInt16(stream + 2 + 2 * (k < valid ? k : valid - 1)));
        stream += 2 + 2 * valid;
    }
    frames.resize(frameCount);
    return frames;
}

} // namespace fixture
