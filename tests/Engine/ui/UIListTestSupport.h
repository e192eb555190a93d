#pragma once

// The fixture of the scroll bar, scroll frame and multi-column list tests: the UI on the fake
// host with atlas pieces of known sizes (heights in multiples of 3 pixels, so that fractions of
// 768 convert back to whole pixels).

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "UITestSupport.h"

class UIListTest : public UITest
{
protected:
    void SetUp() override
    {
        pieces.Set("HScrollBarSegment", 0, 0, 8, 24);
        pieces.Set("HScrollBarLeftButton_Normal", 0, 0, 16, 24);
        pieces.Set("HScrollBarRightButton_Normal", 0, 0, 16, 24);
        pieces.Set("HScrollBarThumb_Normal", 0, 0, 32, 24);
        pieces.Set("VScrollBarSegment", 0, 0, 18, 8);
        pieces.Set("VScrollBarUpButton_Normal", 0, 0, 18, 24);
        pieces.Set("VScrollBarDownButton_Normal", 0, 0, 18, 24);
        pieces.Set("VScrollBarThumb_Normal", 0, 0, 18, 48);
        pieces.Set("MultiListHeaderButton_Normal", 0, 0, 64, 24);
        pieces.Set("HeaderBarSplitterNormal", 0, 0, 2, 8);
        pieces.SetFrame("MultiList", 4);
        UITest::SetUp();
    }
    void TearDown() override
    {
        for (auto restore = restores.rbegin(); restore != restores.rend(); ++restore)
            (*restore)();
        restores.clear();
        UITest::TearDown();
        DeleteAllFonts();  // the cached fonts the texts fetched
    }

    // Configuration values for one test, put back afterwards.
    void SetString(const std::string& key, const char* text)
    {
        Replace(OvConfig::GetString(OvString(key.c_str()), OvString()), OvString(text));
    }
    void SetInt(const std::string& key, int32_t number) { Replace(OvConfig::GetInt(OvString(key.c_str()), 0), number); }
    void SetFloat(const std::string& key, float number)
    {
        Replace(OvConfig::GetFloat(OvString(key.c_str()), 0.0f), number);
    }
    template <typename T>
    void Replace(T* value, const T& replacement)
    {
        restores.push_back([value, previous = *value] { *value = previous; });
        *value = replacement;
    }

    void Render()
    {
        host.draws.clear();
        host.images.clear();
        host.texts.clear();
        ui.RenderMiddleLayer();
    }
    void Release(int32_t x, int32_t y)
    {
        Click(x, y);
        Process();
    }
    // A move with a wheel value there.
    void WheelMove(int32_t x, int32_t y, int32_t wheel)
    {
        ui.QueueMouseMove(x, y, wheel);
        Process();
    }
    // Pressed at (x, y), moved to each point with the button held, released there.
    void Drag(int32_t x, int32_t y, const std::vector<std::pair<int32_t, int32_t>>& path)
    {
        ui.QueueMouseMove(x, y, 0);
        ui.QueueMouseButtonDown(0);
        Process();
        for (const auto& [px, py] : path)
        {
            ui.QueueMouseMove(px, py, 0);
            Process();
        }
        ui.QueueMouseButtonUp(0);
        Process();
    }

    static float RelX(int32_t pixels) { return static_cast<float>(pixels) / 1024.0f; }
    static float RelY(int32_t pixels) { return static_cast<float>(pixels) / 768.0f; }

    AtlasPieces pieces;
    std::vector<std::function<void()>> restores;
};
