#pragma once

// The UI skin: one atlas image and the map of its pieces ("UITextureMap"), both made from one
// recipe source (content/UI/<Subfolder>/<Name>.skin), so that image and map always agree.
//
//   atlas 512 1024                        the image size (the map's NativeHorzRes/NativeVertRes)
//   single <Name> <x> <y> <w> <h> <look> [#AARRGGBB]
//   three  <Prefix> <x> <y> <w> <h> <look> [#AARRGGBB]
//                                         <Prefix>_Normal, _Over and _Clicked stacked downwards
//   nine   <Prefix> <x> <y> <corner> <middle> <look> [#AARRGGBB]
//                                         one frame of (2 corner + middle) pixels a side cut into
//                                         <Prefix>TopLeft ... <Prefix>BottomRight
//
// Looks: single: titlebar, pointer, frame, fieldleft, fieldmiddle, fieldright, box, mark, htrack,
// vtrack, splitter, lit, caret, selection; three: button, left, right, up, down, thumb, header,
// drop; nine: window, list. The colour, where given, is the look's base colour. '#' at the start
// of a line makes it a comment. Texel (0, 0) stays transparent: a piece the map lacks samples it.

#include <cstdint>
#include <string>
#include <vector>

class ContentBuilder;

enum class SkinElementKind { Single, ThreeState, NinePart };

struct SkinElement
{
    SkinElementKind kind = SkinElementKind::Single;
    std::string name;
    int32_t x = 0, y = 0;
    int32_t width = 0, height = 0;  // a nine-part frame: corner and middle sizes
    std::string look;
    uint32_t colour = 0;  // 0: the look's own
    int32_t line = 0;
};

struct SkinPiece
{
    std::string name;
    int32_t x = 0, y = 0, width = 0, height = 0;
    int32_t line = 0;  // of the element that makes it
};

struct SkinRecipe
{
    int32_t width = 512;
    int32_t height = 1024;
    std::vector<SkinElement> elements;
};

// False with `error` naming the line when the text is not a valid recipe: an unknown kind or
// look, a bad number or colour, a piece outside the atlas or over texel (0, 0), a piece name
// used twice, two pieces that overlap.
bool ParseSkinRecipe(const std::string& text, SkinRecipe& recipe, std::string& error);

// Every piece the elements make, in recipe order.
std::vector<SkinPiece> SkinPieces(const SkinRecipe& recipe);

// The atlas as ARGB texels, row by row from the top; each look drawn inside its pieces only.
std::vector<uint32_t> DrawSkinAtlas(const SkinRecipe& recipe);

// The "UITextureMap" ini: [General] Imagefile, NativeHorzRes, NativeVertRes, then one section of
// XPos, YPos, Width and Height per piece.
std::string SkinTextureMapText(const SkinRecipe& recipe, const std::string& imageName);

// The "skin" converter: the recipe becomes the texture resource of its own name and the ini
// "Config.Main.UITextureMap".
void RegisterSkinConverter(ContentBuilder& builder);
