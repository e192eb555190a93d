#pragma once

// The GL tests' screenshots: BGRA pixels, rows from the top, as a binary PPM to look at.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace render_test {

inline bool WritePpm(const std::filesystem::path& path, const std::vector<uint8_t>& bgra, int width, int height)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out << "P6\n" << width << " " << height << "\n255\n";
    for (size_t i = 0; i + 3 < bgra.size(); i += 4)
    {
        const char rgb[3] = {char(bgra[i + 2]), char(bgra[i + 1]), char(bgra[i])};
        out.write(rgb, 3);
    }
    return bool(out);
}

}  // namespace render_test
