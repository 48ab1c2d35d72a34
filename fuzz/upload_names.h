// The GL names the model fuzzers' texture uploads write, in place of a driver's.
//
// The loader writes each texture's name over its record's pixel offset, and the model check must
// make sure nothing read later lies there, whatever the name. A stub that always wrote the same
// harmless name would hide a hole in that check, so these names vary with the input and with the
// upload: 0, 1, 2^32 - 1, the largest and smallest int32, the record's own index, and values that
// are valid offsets in a small file (just past the header, the record's own pixels or palette).
#pragma once

#include "studio/records.h"

#include <cstdint>

// Starts a new load; choice (any byte of the input) picks where in the list the names start.
void startUploadNames(std::uint8_t choice);

// The name for the next upload of this load, given its record before the name is written.
std::int32_t nextUploadName(const TextureRecord& record);

// An uploader that only writes nextUploadName into the record.
void nameTexturesVaried(TextureRecord& record, const std::uint8_t* pixels,
                        const std::uint8_t* palette);
