#pragma once

// Readable sources of materials and meshes, turned into the engine's records by the engine's own
// writers.
//
// A ".mat" source holds "key = value" lines (';' or '#' start a comment) naming the fields of one
// material: shader, texture0 to texture5, blendClass, sourceBlend, destinationBlend, colour (four
// numbers, or "ship <model id> hull|trim|glow [alpha]" for a sample ship's colour), lit, twoSided,
// wireFrame, refractionMask, dynamicReflection, alphaTest, materialStrength, environmentStrength,
// glowAmount, bumpIntensity, specularPower, animationMode, animation (up to five numbers).
//
// An ".obj" source is a Wavefront OBJ file (see BuildMeshFromObj).
//
// A ".meshgen" source names a generator and its settings, and the material presets:
//   generator = box | tube | sphere | sheet | ship
//   size = x, y, z                      (box; sheet: width and height, z unused)
//   sides, rings                        (sheet: quads across and down; it hangs from its top edge
//                                        on y = 0, faces -z and shares its vertices, for cloth)
//   radius, start, length, sides, rings (tube: open along z from `start`, seen from inside; a long
//                                        tube is several sources, each starting where one ends)
//   ship = <model id>, addOn = QuadDamage | Lights | Turbo | Invulnerability   (ship; no addOn: hull)
//   piece = 1..10                       (ship hull: one wreck piece, a fifth of the length, one side)
//   preset<N> = material                (every subset of preset N)
//   preset<N>.<part> = material         (the subset of one part: hull, trim, glow; box and tube: all)
// A preset that names nothing repeats preset 0.
//
// A ".wreck" source makes the ten pieces a destroyed craft's hull breaks into, named <name>01 to
// <name>10 in its own folder (no resource of its own name):
//   name = <resource name before the piece number>
//   ships = <model id>, ...             (piece n is cut from the n-th ship, round again after the last)
//   materials = <folder of the ships' <model id>Hull, Trim and Glow materials>

#include "Engine/render/OvMaterialRecord.h"
#include "Engine/render/OvMeshData.h"
#include "tools/ContentBuilder.h"

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int32_t kHullPieceCount = 10;

bool ParseMaterialSource(const std::string& text, OvMaterialRecord& record, std::string& error);
bool BuildMeshFromSource(const std::string& text, OvMeshData& mesh, std::string& error);
// A Wavefront OBJ (as modelling tools export it: right-handed, y up): one subset per "usemtl"
// name, which is the engine material of that subset in every preset. No .mtl file is read.
bool BuildMeshFromObj(const std::string& text, OvMeshData& mesh, std::string& error);

// The bytes of one record written by `write` through the engine's stream (false when it refuses).
bool WriteRecordBytes(const std::function<bool(OvFileStream&)>& write, std::vector<uint8_t>& bytes, std::string& error);

void RegisterMeshMaterialConverters(ContentBuilder& builder);
