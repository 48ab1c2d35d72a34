// Writing an imported model: encoded by the model writer, checked by the games' own validator, then
// written beside each other (main file, texture file, group files).
#pragma once

#include "tools/mdlconvert/gltf_import.h"

#include <string>

namespace mdlconvert {

// The files' bytes of a description the games' validator accepts; throws ConvertError otherwise
// (the writer's or the validator's reason).
mdl::ModelFiles encodeImportedModel(const mdl::ModelDesc& model);

// A sequence whose values would lie past the reach of the format's 16-bit run offsets (a long
// capture of many joints) resampled to the most frames that fit, over the same time; each such
// change added to the report's changes.
void fitSequenceBlocks(ImportResult& result);

// encodeImportedModel, then the files at mainPath and beside it.
void writeImportedModel(const mdl::ModelDesc& model, const std::string& mainPath);

// What mdlconvert prints after an import: "OUT.mdl: 28 bones, ...", one line for each slot the
// games play, and a "changed: ..." line of what was dropped, changed or approximated.
std::string describeImport(const ImportResult& result, const std::string& mainPath);

} // namespace mdlconvert
