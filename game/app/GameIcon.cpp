/*
 * Computes the window icon pixel by pixel: a disc shaded by its distance from the centre, an
 * arrowhead painted over it, and zero, fully transparent, elsewhere.
 */
#include "game/app/GameIcon.h"

#include <cmath>

namespace
{
constexpr int32_t kSize = 64;

// Mixes each 8-bit channel on its own, alpha included. The amount must stay within 0 to 1, or a
// channel could spill into its neighbour.
uint32_t Blend(uint32_t under, uint32_t over, float amount)
{
    auto channel = [&](int shift) {
        float a = static_cast<float>((under >> shift) & 0xFF);
        float b = static_cast<float>((over >> shift) & 0xFF);
        return static_cast<uint32_t>(a + (b - a) * amount + 0.5f) << shift;
    };
    return channel(24) | channel(16) | channel(8) | channel(0);
}
}  // namespace

OvWindowIcon MakeGameIcon()
{
    OvWindowIcon icon;
    icon.width = icon.height = kSize;
    icon.pixels.assign(kSize * kSize, 0u);
    // 31.5 lies between pixels 31 and 32, which keeps the picture symmetric.
    const float centre = (kSize - 1) * 0.5f;
    for (int32_t y = 0; y < kSize; ++y)
        for (int32_t x = 0; x < kSize; ++x)
        {
            float dx = x - centre;
            float dy = y - centre;
            float radius = std::sqrt(dx * dx + dy * dy);
            uint32_t pixel = 0;
            if (radius < 31.5f)
            {
                // The tube: dark inside, a cyan glow toward its rim.
                float rim = std::fmin(1.0f, std::fmax(0.0f, (radius - 18.0f) / 13.0f));
                // Squaring holds the glow near the rim: radius 24.5 gives 0.5, so only a quarter
                // of the cyan.
                pixel = Blend(0xFF0A1020u, 0xFF30D0F0u, rim * rim);
            }
            // The craft: an orange arrowhead pointing up, seen from behind.
            float width = (y - 16.0f) * 0.55f;
            bool notch = y > 36.0f + std::fabs(dx) * 0.7f;  // the engine's cut-out at the back
            // The half-width grows from 0 at row 16 to 16.5 at row 46, while the colour runs from
            // pale tip to orange base.
            if (y >= 16 && y <= 46 && std::fabs(dx) <= width && !notch)
                pixel = Blend(0xFFFF8A20u, 0xFFFFE0A0u, 1.0f - (y - 16.0f) / 30.0f);
            icon.pixels[y * kSize + x] = pixel;
        }
    return icon;
}
