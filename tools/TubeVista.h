#pragma once

// A still picture of the view down a lit tube, for screens that need a backdrop and ship no
// painted one. A recipe source (content/<Folder>/<Subfolder>/<Name>.vista) holds "key=value"
// lines ('#' starts a comment line):
//
//   width=1024        image size in pixels (16 to 2048)
//   height=768
//   seed=3            the variation of the lights along the walls
//   rings=28          how many wall segments recede to the vanishing point (4 to 200)

#include <cstdint>
#include <string>
#include <vector>

class ContentBuilder;

struct VistaRecipe
{
    int32_t width = 1024;
    int32_t height = 768;
    uint32_t seed = 1;
    int32_t rings = 28;
};

// False with `error` naming the line when the text is not a valid recipe.
bool ParseVistaRecipe(const std::string& text, VistaRecipe& recipe, std::string& error);

// Opaque ARGB texels, row by row from the top; the same recipe always gives the same picture.
std::vector<uint32_t> DrawTubeVista(const VistaRecipe& recipe);

// The "vista" converter: recipes become texture resources.
void RegisterVistaConverter(ContentBuilder& builder);
