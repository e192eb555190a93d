#pragma once

// The HUD's pictures, drawn by the content builder: the panel atlas, the locking atlas (rings,
// markers, crosshair), the blood screen, the three translocator frames and the loading screen's
// progress bar. A source "<Name>.hudart" holds one line
// "kind <hud|locking|blood|progressbar|translocator> [frame]".

#include <cstdint>
#include <string>
#include <vector>

struct HudPicture
{
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;  // B, G, R, A bytes, row by row
};

// False with `error` set for an unknown kind or frame.
bool DrawHudPicture(const std::string& source, HudPicture& picture, std::string& error);
