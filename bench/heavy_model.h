// The heaviest model the format allows for the benchmarks: every capacity the renderer's working
// buffers are sized for is used at once, so a figure measured on it bounds every real model.
#pragma once

#include "tools/modelwriter/model_writer.h"

inline constexpr int heavyBodyParts = 4;
inline constexpr int heavyFrames = 6;

// 128 bones in a binary tree, every channel animated over six frames in each of four blend sets,
// and four body parts of 2048 vertices and 2048 normals; the last body part is chrome.
mdl::ModelDesc heavyModel();
