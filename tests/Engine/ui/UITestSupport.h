/*
 * Runs the UI manager without a graphics device, so that tests can queue input, process it and
 * compare what was drawn or which events arrived. The fixture installs the fake host before it
 * starts the manager, and at the end shuts the manager down before it gives the previous host
 * back. Queued input has no effect until the events are processed. Draw calls end up in the host's
 * lists and component events in the fixture's log. Configuration values, atlas pieces included,
 * are changed through pointers into the store, so they have to be put back after each test.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/foundation/OvConfig.h"
#include "Engine/render/OvFont.h"
#include "Engine/ui/OvUIHost.h"
#include "Engine/ui/OvUIMain.h"
#include "Engine/ui/OvUIRect.h"

// One quad handed to the host, as the canvas would get it.
struct DrawnImage
{
    int32_t x, y, width, height;
    float left, top, right, bottom;
    uint32_t colour;
    OvTexture* texture;
    int32_t blendMode;
};

// A host without a device: a chosen back-buffer size and cursor, a fake atlas texture, and a
// record of what was drawn.
class FakeUIHost final : public OvUIHost
{
public:
    void GetBackBufferSize(int32_t& width, int32_t& height) override
    {
        width = screenWidth;
        height = screenHeight;
    }
    void GetCursorPosition(int32_t& x, int32_t& y) override
    {
        x = cursorX;
        y = cursorY;
    }
    OvTexture* GetTexture(const OvString& name) override
    {
        texturesAsked.push_back(name.Text());
        return FakeTexture();
    }
    void SetFullDetail(OvTexture* texture) override { pinned.push_back(texture); }
    void DrawImage(int32_t x, int32_t y, int32_t width, int32_t height, float left, float top, float right,
                   float bottom, uint32_t colour, OvTexture* texture, int32_t blendMode) override
    {
        // The typed record keeps the texture coordinates, colour and blend mode; the line in
        // `draws` has only position and size. A test of order reads `draws`, a test of appearance
        // reads `images`.
        images.push_back({x, y, width, height, left, top, right, bottom, colour, texture, blendMode});
        draws.push_back("image " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(width) + "x" +
                        std::to_string(height));
    }
    void DrawQuad(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour, OvTexture* texture,
                  int32_t blendMode) override
    {
        // A quad comes without texture coordinates, so it is stored as covering the whole texture,
        // 0 to 1 both ways, and can share the list with the images.
        images.push_back({x, y, width, height, 0.0f, 0.0f, 1.0f, 1.0f, colour, texture, blendMode});
        draws.push_back("quad " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(width) + "x" +
                        std::to_string(height));
    }
    void DrawText(OvFont* font, const OvString& text, int32_t x, int32_t y, int32_t width, int32_t height,
                  uint32_t colour, int32_t flags, float) override
    {
        // A null font is stored as an empty spec. The zero outline colour and the false at the end
        // mark this as plain text in the list shared with outlined text; the unnamed last float is
        // not recorded.
        texts.push_back({font ? font->spec.Text() : "", text.Text(), x, y, width, height, colour, 0, flags, false});
        draws.push_back("text " + std::string(text.Text()));
    }
    void DrawTextOutlined(OvFont* font, const OvString& text, int32_t x, int32_t y, int32_t width, int32_t height,
                          uint32_t colour, uint32_t outlineColour, int32_t flags, float) override
    {
        texts.push_back(
            {font ? font->spec.Text() : "", text.Text(), x, y, width, height, colour, outlineColour, flags, true});
        draws.push_back("outlined " + std::string(text.Text()));
    }
    void FlushAll() override { draws.push_back("flush"); }
    void SetScissor(int32_t left, int32_t top, int32_t right, int32_t bottom) override
    {
        // These are the four edges, not a position and a size as in the image and quad lines.
        draws.push_back("scissor " + std::to_string(left) + "," + std::to_string(top) + "," + std::to_string(right) +
                        "," + std::to_string(bottom));
    }
    void DisableScissor() override { draws.push_back("scissor off"); }

    // One queued text: the font's spec, the box, the colours and flags.
    struct DrawnText
    {
        std::string font, text;
        int32_t x, y, width, height;
        uint32_t colour, outlineColour;
        int32_t flags;
        bool outlined;
    };
    std::vector<DrawnText> texts;

    // The address of a static integer stands in for a texture. It is not null and is the same at
    // every call, so it can be compared, but it must never be dereferenced as an OvTexture.
    static OvTexture* FakeTexture() { return reinterpret_cast<OvTexture*>(&textureTag); }

    int32_t screenWidth = 1024;
    int32_t screenHeight = 768;
    int32_t cursorX = 0;
    int32_t cursorY = 0;
    std::vector<std::string> texturesAsked;
    std::vector<OvTexture*> pinned;
    // One line per call across images, quads, texts, flushes and scissor changes, which keeps
    // their order relative to each other; the typed lists cannot show that.
    std::vector<std::string> draws;
    std::vector<DrawnImage> images;

private:
    static inline int textureTag = 0;
};

// A font with a fixed advance of 10 pixels and a line of 16, for measuring: glyphs for every code
// unit from the blank to `last`.
class FixedFont : public OvFont
{
public:
    explicit FixedFont(uint32_t last = 126)
    {
        texture = FakeUIHost::FakeTexture();
        built = 1;
        // Both bounds matter: a `last` below 32 fills nothing, and one past the table stops at
        // kGlyphCount. The default of 126 gives 126 - 32 + 1 = 95 glyphs.
        for (uint32_t c = 32; c <= last && c < kGlyphCount; ++c)
            glyphs[c] = {0.0f, 0.0f, 0.0f, 0.0f, 0, 0, 0, 0, 10, 16};
        height = lineHeight = 16;
    }
};

// A component that writes each event it gets into a shared log as "<name> <event>", then does
// what the base does. `log` may be null.
class RecordingComponent : public OvUIComponent
{
public:
    RecordingComponent(OvUIComponent* parent, const OvString& name, std::vector<std::string>* log)
        : OvUIComponent(parent, name), log(log)
    {
    }
    // The log is written to even during destruction, so the vector has to outlive the component.
    ~RecordingComponent() override { Write("deleted"); }

    void HandleMouseDown(int32_t button) override
    {
        // Written before the base runs, so whatever the base sets off in other recording
        // components comes later in the log. The other handlers that call the base keep the same
        // order.
        Write("down " + std::to_string(button));
        OvUIComponent::HandleMouseDown(button);
    }
    void HandleMouseUp(int32_t button) override
    {
        Write("up " + std::to_string(button));
        OvUIComponent::HandleMouseUp(button);
    }
    void HandleDoubleClick() override
    {
        Write("double");
        OvUIComponent::HandleDoubleClick();
    }
    void HandleWheel(int32_t delta) override
    {
        Write("wheel " + std::to_string(delta));
        OvUIComponent::HandleWheel(delta);
    }
    void HandleMouseMove(int32_t x, int32_t y, int32_t wheel) override
    {
        // The wheel value goes on to the base but is left out of the line.
        Write("move " + std::to_string(x) + "," + std::to_string(y));
        OvUIComponent::HandleMouseMove(x, y, wheel);
    }
    void HandleKeyDown(int32_t key) override
    {
        Write("key down " + std::to_string(key));
        OvUIComponent::HandleKeyDown(key);
    }
    void HandleKeyUp(int32_t key) override
    {
        Write("key up " + std::to_string(key));
        OvUIComponent::HandleKeyUp(key);
    }
    void HandleMouseEnter() override
    {
        Write("enter");
        OvUIComponent::HandleMouseEnter();
    }
    void HandleMouseLeave() override
    {
        Write("leave");
        OvUIComponent::HandleMouseLeave();
    }
    void Render() override
    {
        // Only the log line depends on the layer; the base is called either way.
        if (OvUIMain::Get().IsDrawnInCurrentLayer(this))
            Write("draw");
        OvUIComponent::Render();
    }
    // The two focus events and the release notice are only logged, without a call to the base.
    void HandleFocusGained() override { Write("focus gained"); }
    void HandleFocusLost() override { Write("focus lost"); }
    void HandleMouseReleased(OvUIComponent* component) override
    {
        Write("released over " + std::string(component ? component->name.Text() : "null"));
    }

    // Not owned. Null turns the recording off and leaves the rest of the behaviour as it is.
    std::vector<std::string>* log;

private:
    void Write(const std::string& text)
    {
        if (log)
            log->push_back(std::string(name.Text()) + " " + text);
    }
};

// A widget skinned with one atlas piece over its whole rectangle, or with a nine-part frame
// when `ninePart`: draws its skin, then its children.
class SkinnedComponent : public OvUIComponent
{
public:
    SkinnedComponent(OvUIComponent* parent, const OvString& name, const char* piece, bool ninePart,
                     bool threeState = false)
        : OvUIComponent(parent, name)
    {
        // Exactly one of the two skins is created and the other stays null, which is why the
        // methods below test both. `threeState` matters only for the single piece. The skin starts
        // with no size and gets it from SetRect.
        if (ninePart)
            frame = new OvUINinePartRect(this, piece, 0.0f, 0.0f, 0.0f, 0.0f);
        else
            rect = new OvUIRect(this, piece, 0.0f, 0.0f, 0.0f, 0.0f, threeState);
    }
    ~SkinnedComponent() override
    {
        delete frame;
        delete rect;
    }
    void SetRect(float x, float y, float width, float height) override
    {
        OvUIComponent::SetRect(x, y, width, height);
        // The skin sits at the component's own origin, so only the size is handed on, never x and
        // y.
        if (frame)
            frame->SetRect(0.0f, 0.0f, width, height);
        if (rect)
            rect->SetRect(0.0f, 0.0f, width, height);
    }
    void Layout() override
    {
        OvUIComponent::Layout();
        if (frame)
            frame->Layout();
        if (rect)
            rect->Layout();
    }
    void Render() override
    {
        // Returning here skips the children too, so a child is not reached from here while its
        // parent is outside the current layer.
        if (!OvUIMain::Get().IsDrawnInCurrentLayer(this))
            return;
        // The skin is drawn before the children so that they appear on top of it.
        if (frame)
            frame->Render();
        if (rect)
            rect->Render();
        RenderChildren();
    }

    OvUINinePartRect* frame = nullptr;
    OvUIRect* rect = nullptr;
};

// Atlas pieces set in the configuration store for a test and cleared (to no piece) afterwards.
class AtlasPieces
{
public:
    ~AtlasPieces()
    {
        // Writes zero, not the value from before the test. A piece set twice is in the list twice,
        // which only zeroes it again.
        for (int32_t* value : values)
            *value = 0;
    }
    void Set(const std::string& piece, int32_t x, int32_t y, int32_t width, int32_t height)
    {
        // The piece "MultiListTop" gives the keys "UITextureMap.MultiListTop.XPos", ".YPos" and so
        // on.
        const std::string section = "UITextureMap." + piece;
        const int32_t fields[4] = {x, y, width, height};
        const char* keys[4] = {".XPos", ".YPos", ".Width", ".Height"};
        for (int i = 0; i < 4; ++i)
        {
            // GetInt hands out a pointer to the stored value, so the write below changes the
            // configuration itself. The pointer is kept for the destructor.
            int32_t* value = OvConfig::GetInt(OvString((section + keys[i]).c_str()), 0);
            *value = fields[i];
            values.push_back(value);
        }
    }
    // The nine pieces of a frame prefix, each of that size.
    void SetFrame(const std::string& prefix, int32_t side)
    {
        for (const char* part : {"TopLeft", "Top", "TopRight", "Left", "Background", "Right", "BottomLeft", "Bottom",
                                 "BottomRight"})
            Set(prefix + part, 0, 0, side, side);
    }

private:
    std::vector<int32_t*> values;
};

// The UI manager started on a fake host at 1024 x 768, shut down afterwards.
class UITest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The host goes in before the start, so that Init already runs against the fake one.
        previousHost = OvSetUIHost(&host);
        StartUI();
    }
    void TearDown() override
    {
        ui.Shutdown();
        ui.ProcessEvents();  // anything still queued is dropped
        *scale = 1.0f;
        *sourceWidth = 1024;
        *sourceHeight = 768;
        // The fake host is a member and dies with the fixture, so the previous one has to be back
        // before that.
        OvSetUIHost(previousHost);
    }
    // Shut down and started again, with what was set in between.
    void StartUI()
    {
        // The manager is one shared object, so a first start and a restart take the same path:
        // stop, drain the queue, start.
        ui.Shutdown();
        ui.ProcessEvents();
        ui.Init();
    }
    // A component of that reference-space rectangle (pixels of 1024 x 768).
    RecordingComponent* Make(OvUIComponent* parent, const char* name, int32_t x, int32_t y, int32_t width,
                             int32_t height)
    {
        auto* component = new RecordingComponent(parent, name, &log);
        // Pixels become fractions of the reference size: a width of 256 and a height of 192 both
        // give 0.25.
        component->SetRect(x / 1024.0f, y / 768.0f, width / 1024.0f, height / 768.0f);
        return component;
    }
    void Process()
    {
        ui.ProcessEvents();
    }
    void Click(int32_t x, int32_t y)
    {
        // Only queues the events; a test calls Process afterwards. The move comes first so that
        // the press and the release happen at (x, y).
        ui.QueueMouseMove(x, y, 0);
        ui.QueueMouseButtonDown(0);
        ui.QueueMouseButtonUp(0);
    }

    OvUIMain& ui = OvUIMain::Get();
    FakeUIHost host;
    OvUIHost* previousHost = nullptr;
    std::vector<std::string> log;
    // These three point into the configuration store. A test writes through them and calls
    // StartUI; TearDown writes back the same numbers that are given here as defaults.
    float* scale = OvConfig::GetFloat("UI.Components.Scale", 1.0f);
    int32_t* sourceWidth = OvConfig::GetInt("UI.Components.SrcW", 1024);
    int32_t* sourceHeight = OvConfig::GetInt("UI.Components.SrcH", 768);
};
