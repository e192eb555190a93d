#pragma once

// The fixture of the combo box, check box and edit box tests: the fake host, atlas pieces with
// sizes that set layout, settings restored afterwards, a font of fixed advance and mouse steps
// that each dispatch at once (queued moves would otherwise collapse past a press).

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "Engine/foundation/OvInput.h"
#include "UITestSupport.h"

class UIControls : public UITest
{
protected:
    void TearDown() override
    {
        for (auto& [value, previous] : floats)
            *value = previous;
        for (auto& [value, previous] : ints)
            *value = previous;
        for (auto& [value, previous] : strings)
            *value = previous;
        OvInput& input = OvInput::Get();
        input.shiftDown = 0;
        std::fill(std::begin(input.keyboardEvent), std::end(input.keyboardEvent), uint8_t{0});
        input.pendingEvents = 0;
        UITest::TearDown();
        DeleteAllFonts();  // the cached fonts the texts fetched
    }
    void SetFloat(const char* key, float value)
    {
        float* setting = OvConfig::GetFloat(key, 0.0f);
        floats.push_back({setting, *setting});
        *setting = value;
    }
    void SetInt(const char* key, int32_t value)
    {
        int32_t* setting = OvConfig::GetInt(key, 0);
        ints.push_back({setting, *setting});
        *setting = value;
    }
    void SetString(const char* key, const char* value)
    {
        OvString* setting = OvConfig::GetString(key, OvString());
        strings.push_back({setting, *setting});
        *setting = value;
    }
    void Render()
    {
        host.draws.clear();
        host.texts.clear();
        host.images.clear();
        ui.RenderMiddleLayer();
    }
    void PressAt(int32_t x, int32_t y)
    {
        ui.QueueMouseMove(x, y, 0);
        ui.QueueMouseButtonDown(0);
        Process();
    }
    void ReleaseAt(int32_t x, int32_t y)
    {
        ui.QueueMouseMove(x, y, 0);
        ui.QueueMouseButtonUp(0);
        Process();
    }
    void ClickAt(int32_t x, int32_t y)
    {
        PressAt(x, y);
        ReleaseAt(x, y);
    }
    // The quads drawn from one atlas piece: those whose texture coordinates start at its x.
    std::vector<DrawnImage> ImagesAtAtlasX(int32_t atlasX) const
    {
        const float left = static_cast<float>(atlasX) / 512.0f;  // the default atlas width
        std::vector<DrawnImage> found;
        for (const DrawnImage& image : host.images)
            if (image.left == left && image.texture == FakeUIHost::FakeTexture())
                found.push_back(image);
        return found;
    }
    static float RelX(int32_t pixels) { return static_cast<float>(pixels) / 1024.0f; }
    static float RelY(int32_t pixels) { return static_cast<float>(pixels) / 768.0f; }

    AtlasPieces pieces;

private:
    std::vector<std::pair<float*, float>> floats;  // with the values they had
    std::vector<std::pair<int32_t*, int32_t>> ints;
    std::vector<std::pair<OvString*, OvString>> strings;
};
