#pragma once

// The atlas builder of OvFont; only the font's own files and its tests include this.

#include <cstdint>

#include "Engine/render/OvFont.h"

class OvFontHost;

OvFontHost* OvGetFontHost();

// Renders the atlas of `face` at cell height `height` for a drawn size `target` into a texture of
// the host. False when a face, the packing (above 2048 x 2048) or the texture failed.
bool BuildFontAtlas(OvFont& font, const OvString& face, int32_t height, int32_t target);

// Places every existing glyph in a W x H atlas, row by row in code-unit order, one pixel apart
// and one pixel from the edges; false when they do not all fit.
bool PackGlyphs(OvGlyph* glyphs, int32_t width, int32_t height);

// Rounds half away from zero, limited to the 32-bit range.
int32_t RoundToInt(double value);
