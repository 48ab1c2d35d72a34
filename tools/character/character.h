// The game's default character: an explorer of our own design in a pith helmet with a headlamp,
// a scarf and a backpack with a radio antenna, written as "homer.mdl" with its texture file
// "homerT.mdl" and its sequence-group file "homer01.mdl".
//
// The model uses the whole format, so it exercises every path of the loader and the renderer:
// textures in the texture file, a texture whose size is not a power of two, chrome and flat-shaded
// textures, two skin families, a head with two submodels, bone controllers (head turn on slot 0,
// neck nod on slot 1, a wrapping pennant spin on slot 2, the jaw on the mouth slot), 2-way and
// 4-way blended sequences, and strips and fans in every mesh.
#pragma once

#include "tools/modelwriter/model_writer.h"

#include <string>

mdl::ModelDesc buildDefaultCharacter();

// Writes the three files into outdir; false (with a line on standard error) if that fails.
bool writeDefaultCharacter(const std::string& outdir);
