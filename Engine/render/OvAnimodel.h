#pragma once

// The "animodel" record: a version, the size and bytes of the frame tree, then the material
// presets of every frame that has a mesh.
//
// The frame tree is a record of our own: frames in parent-before-child order (name, parent index,
// transformation, optional mesh as a "mesh" record), then the key-frame animation sets. The
// content builder writes it; nothing here parses another program's scene format.

#include "Engine/foundation/OvFileStream.h"
#include "Engine/foundation/OvString.h"
#include "Engine/foundation/OvVirtualFileSystem.h"
#include "Engine/render/OvAnimation.h"

#include <cstdint>
#include <memory>

class OvModel;
class OvModelFrame;

inline constexpr int32_t kAnimodelVersionMarker = 11000;
inline constexpr int32_t kAnimodelWrittenVersion = 3;
inline constexpr uint32_t kFrameTreeMagic = 0x5446564Bu;  // "KVFT"
// Limits that keep a corrupt record from asking for huge allocations or deep trees.
inline constexpr int32_t kFrameTreeMaxFrames = 1024;
inline constexpr int32_t kFrameTreeMaxSets = 64;

// Reads a record from the stream's position into `model` (an animated model): its tree,
// controller and frame presets. `name` is for the traces. False, with a trace, on any fault; the
// model is then left without frames.
bool ReadAnimodelRecord(OvFileStream& stream, const OvString& name, OvModel& model);
// Opens the resource (from the package) or the loose file at `name` and reads it.
bool LoadAnimodel(OvModel& model, OvVirtualFileSystem& fileSystem, const OvString& name, bool fromPackage);

// Writes a version-3 record of the tree under `root` with `sets`. False when a frame's mesh cannot
// be written (see WriteMeshRecord) or the tree is beyond the reader's limits.
bool WriteAnimodelRecord(OvFileStream& stream, const OvModelFrame& root, const OvAnimationSets& sets);
