// Texture resampling throughput (bytes of RGBA written per second) against a plain copy of the same
// number of bytes, for the three kinds of source the resampler meets: a power-of-two side copied
// texel for texel, an oversized side averaged down, and an odd side stretched up.
#include "comparison_reporter.h"

#include "studio/texture_resample.h"

#include <cstring>
#include <vector>

namespace {

struct Source {
    int width, height;
    std::vector<std::uint8_t> indices, palette;
};

Source makeSource(int width, int height) {
    Source source{width, height, std::vector<std::uint8_t>(std::size_t(width) * height),
                  std::vector<std::uint8_t>(768)};
    for (std::size_t i = 0; i < source.indices.size(); ++i)
        source.indices[i] = std::uint8_t(i * 131 + i / width * 7);
    for (std::size_t i = 0; i < source.palette.size(); ++i)
        source.palette[i] = std::uint8_t(i * 29);
    return source;
}

std::size_t outputBytes(int width, int height) {
    return std::size_t(resampledSide(width)) * resampledSide(height) * 4;
}

void resample(benchmark::State& state) {
    const Source source = makeSource(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        ResampledTexture image = resampleTexture(source.width, source.height, source.indices.data(),
                                                 source.palette.data());
        benchmark::DoNotOptimize(image.rgba.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) *
                            std::int64_t(outputBytes(source.width, source.height)));
}

// The same number of bytes as the resampler writes, copied from one buffer to another.
void copyBytes(benchmark::State& state) {
    const std::size_t bytes = outputBytes(int(state.range(0)), int(state.range(1)));
    std::vector<std::uint8_t> from(bytes, 7), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
}

} // namespace

BENCHMARK(resample)->Args({256, 256})->Args({512, 512})->Args({100, 100});
BENCHMARK(copyBytes)->Args({256, 256})->Args({512, 512})->Args({100, 100});

int main(int argc, char** argv) {
    auto row = [](const char* label, const char* size) {
        return Comparison{label,
                          std::string("resample/") + size,
                          std::string("copyBytes/") + size,
                          0,
                          BenchClock::cpu,
                          true};
    };
    return runWithComparisons(argc, argv,
                              {row("resampling 256x256 (texel for texel)", "256/256"),
                               row("resampling 512x512 to 256x256 (averaging)", "512/512"),
                               row("resampling 100x100 to 128x128 (stretching)", "100/100")});
}
