#pragma once

#include <cstdint>

#include "Engine/foundation/OvString.h"

class OvFont;
class OvTexture;

// The game font of a "UI.Fonts.*" size key on the default face (`size` when the key is missing).
OvFont* LoadScreenFont(const char* key, const char* size);

// The loading progress bar: an empty bar, the filled part up to the value with a glowing head at
// its end, and a text under it ("LOADING: 37%", or a text of its own once full). Drawn from the
// atlas "Ingame.Atlases.ProgressBar" through the HUD canvas; without the atlas only the text is
// drawn. The atlas stays with the texture cache.
class CProgressBar
{
public:
    static constexpr const char* kAtlasName = "Ingame.Atlases.ProgressBar";

    // Unless `noAtlas`, the atlas is fetched (no default texture: without it no bar graphics).
    CProgressBar(bool noAtlas, bool showText);
    virtual ~CProgressBar() = default;
    CProgressBar(const CProgressBar&) = delete;
    CProgressBar& operator=(const CProgressBar&) = delete;

    void Draw() const;
    // What the bar writes at its value: the own text when enabled and full, else the loading
    // percentage (the value clamped to 0..1, truncated).
    OvString Text() const;

    OvTexture* atlas = nullptr;
    uint8_t showText = 1;
    uint32_t noAtlas = 0;
    // Fractions of the screen size.
    float x = 0.25f;
    float y = 0.8f;
    float width = 0.5f;
    float height = 0.042f;
    uint32_t barColour = 0xFFFFFFFFu;   // ARGB
    uint32_t textColour = 0xFFFFFFFFu;  // ARGB
    float value = 0.0f;                 // 0..1
    uint8_t showCustomTextWhenFull = 0;
    OvString customText;
};
