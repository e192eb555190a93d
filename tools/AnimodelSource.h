#pragma once

// Readable sources of animated models (".frames"), turned into "animodel" records by the engine's
// own writer. Sections name frames; keys are "key = value" lines, ';' or '#' start a comment:
//
//   [model]
//   loop = 2                         seconds of one animation loop (default 1)
//   [frame Head]
//   parent = Column                  a frame named before; empty for the one root
//   position = 0 3.2 0               offset from the parent
//   box = hx hy hz  cx cy cz  Material   a box of half size h around c, one subset each
//   spin = 0 1 0  1                  axis and whole turns per loop
//   bob = 0 0.1 0                    offset reached at half the loop, back at its end
//
// Every preset of a frame's mesh names the boxes' materials in order.

#include "Engine/render/OvAnimation.h"
#include "Engine/render/OvModel.h"

#include <memory>
#include <string>

struct OvFramesSource
{
    std::unique_ptr<OvModelFrame> root;
    OvAnimationSets sets;
};

bool ParseFramesSource(const std::string& text, OvFramesSource& source, std::string& error);
