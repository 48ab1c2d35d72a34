// A growing byte buffer for laying out one model file.
//
// The writer appends tables in file order, keeps the offsets it gets back, and stores records into
// space it reserved earlier once the later tables (and so their offsets) are known. Values are
// copied with memcpy, so records of any alignment can go anywhere in the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace mdl {

class ByteBuffer {
  public:
    // Offset of the next byte to be appended.
    std::int32_t size() const { return toOffset(bytes_.size()); }

    // Zero bytes up to the next multiple of n.
    void align(std::size_t n) { bytes_.resize((bytes_.size() + n - 1) / n * n, 0); }

    // Appends count zeroed records of type T and returns the offset of the first.
    template <class T> std::int32_t reserve(std::size_t count = 1) {
        const std::int32_t at = size();
        bytes_.resize(bytes_.size() + count * sizeof(T), 0);
        (void)size(); // the buffer must stay addressable by int32 offsets
        return at;
    }

    template <class T> std::int32_t append(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        const std::int32_t at = reserve<T>();
        store(at, value);
        return at;
    }

    std::int32_t appendBytes(const void* data, std::size_t count) {
        const std::int32_t at = size();
        const auto* p = static_cast<const std::uint8_t*>(data);
        bytes_.insert(bytes_.end(), p, p + count);
        (void)size();
        return at;
    }

    // Overwrites the bytes of a value at an offset inside what has been appended so far.
    template <class T> void store(std::int32_t offset, const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        std::memcpy(bytes_.data() + offset, &value, sizeof value);
    }

    std::vector<std::uint8_t> take() { return std::move(bytes_); }

  private:
    static std::int32_t toOffset(std::size_t n) {
        if (n > std::size_t(std::numeric_limits<std::int32_t>::max()))
            throw std::runtime_error("model file larger than 2 GiB: offsets do not fit in int32");
        return std::int32_t(n);
    }

    std::vector<std::uint8_t> bytes_;
};

} // namespace mdl
