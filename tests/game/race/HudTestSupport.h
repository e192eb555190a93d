/*
 * Lets HUD code draw into lists in memory that a test searches afterwards. The fixture swaps the
 * global canvas and fonts for recording ones, builds a HUD whose links are lambdas, and puts the
 * globals back at the end. A test adds a player, rivals and a camera as it needs them, calls the
 * HUD's update or drawing methods, and looks up pictures by atlas corner and texts by their
 * beginning. Two of the lambdas capture the fixture, so the HUD must not outlive it.
 */
#pragma once

// A HUD without a device: a canvas that records every queued picture and text at a chosen
// screen size and measures a text as 10 pixels per byte and 20 high, and a bare race around the
// player's craft.

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Engine/foundation/OvTimer.h"
#include "Engine/render/OvCamera.h"
#include "game/race/CHudCanvas.h"
#include "game/race/CMainGameInterface.h"
#include "game/race/CRaceSetup.h"
#include "game/race/CTuber.h"
#include "game/race/CUberText.h"
#include "tests/game/race/ConfigFixture.h"

// Both lists keep drawing order and grow until Clear, so a test that draws repeatedly has to clear
// them in between.
class RecordingCanvas : public CHudCanvas
{
public:
    struct Picture
    {
        float x, y, width, height;
        float left, top, right, bottom;  // atlas pixels; 0..1 for a whole texture
        uint32_t colour;
        OvTexture* texture;
        int32_t blend;
        bool rotated;
        float angle;
    };
    struct Text
    {
        std::string text;
        OvFont* font;
        int32_t x, y;
        uint32_t colour;
        int32_t flags;
        float scale;
        bool shadowed;
    };

    void GetScreenSize(int32_t& w, int32_t& h) override { w = width, h = height; }
    void DrawQuad(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour, OvTexture* texture, int32_t blend) override
    {
        // A quad has no atlas rectangle and is recorded as 0, 0, 1, 1. Cells(0, 0) therefore finds
        // quads as well as pictures cut from the atlas corner.
        pictures.push_back({float(x), float(y), float(w), float(h), 0, 0, 1, 1, colour, texture, blend, false, 0});
    }
    void DrawImage(int32_t x, int32_t y, int32_t w, int32_t h, float l, float t, float r, float b, uint32_t colour,
                   OvTexture* texture, int32_t blend) override
    {
        pictures.push_back({float(x), float(y), float(w), float(h), l, t, r, b, colour, texture, blend, false, 0});
    }
    void DrawRotatedImage(float x, float y, float w, float h, float angle, float l, float t, float r, float b,
                          uint32_t colour, OvTexture* texture, int32_t blend) override
    {
        pictures.push_back({x, y, w, h, l, t, r, b, colour, texture, blend, true, angle});
    }
    void DrawText(OvFont* font, const OvString& text, int32_t x, int32_t y, uint32_t colour, int32_t flags, float scale,
                  bool shadowed) override
    {
        texts.push_back({text.Text(), font, x, y, colour, flags, scale, shadowed});
    }
    void MeasureText(OvFont* font, const OvString& text, int32_t& w, int32_t& h) override
    {
        // A null font measures nothing; with a font, a text of 4 bytes is 40 wide.
        w = font ? 10 * text.Length() : 0;
        h = font ? 20 : 0;
    }

    // The pictures cut from the atlas cell whose top-left corner is (left, top).
    std::vector<Picture> Cells(float left, float top) const
    {
        // Exact comparison of floats works because the corners are stored as they were passed. The
        // result holds copies, so it stays valid after Clear.
        std::vector<Picture> found;
        for (const Picture& p : pictures)
            if (p.left == left && p.top == top)
                found.push_back(p);
        return found;
    }
    const Text* FindText(const std::string& start) const
    {
        // Searching backwards from position 0 can match only at the start of the text. The first
        // match in drawing order is returned, and the pointer holds until the list changes.
        for (const Text& t : texts)
            if (t.text.rfind(start, 0) == 0)
                return &t;
        return nullptr;
    }
    void Clear()
    {
        pictures.clear();
        texts.clear();
    }

    // At 1024 x 768 the HUD's scale is 1, so positions equal the reference pixels.
    int32_t width = 1024;
    int32_t height = 768;
    std::vector<Picture> pictures;
    std::vector<Text> texts;
};

// Stand-ins that are never dereferenced: the canvas only records the pointers.
inline OvTexture* FakeTexture(int n) { return reinterpret_cast<OvTexture*>(uintptr_t(0x1000 * n)); }
// The offset keeps fonts distinct from textures as long as texture numbers stay below 256.
inline OvFont* FakeFont(int n) { return reinterpret_cast<OvFont*>(uintptr_t(0x100000 + 0x1000 * n)); }

class HudFixture : public ConfigFixture
{
protected:
    void SetUp() override
    {
        // Empties the configuration store before the HUD is constructed.
        ConfigFixture::SetUp();
        previousCanvas = SetHudCanvas(&canvas);
        HudFontSet& fonts = GetHudFonts();
        // fonts refers to the global set, so the copy has to be taken before the next assignment
        // overwrites it.
        savedFonts = fonts;
        fonts = {FakeFont(12), FakeFont(16), FakeFont(20), FakeFont(24), FakeFont(30), FakeFont(32), FakeFont(50),
                 FakeFont(99)};
        // The timer is shared by the whole program. One frame lasts a tenth of a second unless a
        // test changes it.
        OvTimer::Get().frameTimeF = 0.1f;
        hud = std::make_unique<CMainGameInterface>();
        hud->hudAtlas = FakeTexture(1);
        hud->lockingAtlas = FakeTexture(2);
        // The key is not used up: it counts as pressed at each query until the test changes
        // pressedKey.
        hud->links.consumeKeyPress = [this](int32_t key) { return key == pressedKey; };
        hud->links.playOneShot = [this](const OvString& name, const OvString&) { sounds.push_back(name.Text()); };
        hud->links.sightBlocked = [](const OvVector3&, const OvVector3&, float) { return false; };
        hud->OnRaceStart();
        setup.Reset();
        setup.lapCount = 3;
        setup.weapons = 1;
        hud->setup = &setup;
    }
    void TearDown() override
    {
        hud->UnloadSounds();
        // Frees the texts that UnloadSounds has left in the list, just before the HUD itself goes.
        for (CUberText* text : hud->messages)
            delete text;
        // The HUD points at the player's craft, so it is released before the crafts are.
        hud.reset();
        crafts.clear();
        GetHudFonts() = savedFonts;
        SetHudCanvas(previousCanvas);
        OvTimer::Get().frameTimeF = 0.0f;
        ConfigFixture::TearDown();
    }

    // A craft for slot `slot` of `kind`, linked both ways, at `position`, looking along +z.
    CTuber& AddCraft(int32_t slot, int32_t kind, const OvVector3& position)
    {
        CRaceParticipant* participant = setup.SetParticipant(slot, kind, OvString(""), slot + 1);
        auto craft = std::make_unique<CTuber>();
        craft->participant = participant;
        participant->craft = craft.get();
        craft->SetPosition(position);
        craft->maximumHealth = craft->health = 100.0f;
        // Moving the pointer does not move the craft, so the participant's link and the returned
        // reference stay valid when the vector grows.
        crafts.push_back(std::move(craft));
        return *crafts.back();
    }
    CTuber& AddPlayer()
    {
        CTuber& craft = AddCraft(0, ParticipantHuman, {0.0f, 0.0f, 0.0f});
        hud->player = &craft;
        return craft;
    }
    // A camera at the origin looking along +z.
    void AddCamera()
    {
        camera.position = {0.0f, 0.0f, 0.0f};
        camera.direction = {0.0f, 0.0f, 1.0f};
        camera.up = {0.0f, 1.0f, 0.0f};
        // The aspect matches the default canvas. Update comes last so that it works from the
        // values set above.
        camera.SetProjection(1.5f, 1.0f, 2000.0f, 4.0f / 3.0f);
        camera.Update();
        hud->camera = &camera;
    }

    RecordingCanvas canvas;
    CHudCanvas* previousCanvas = nullptr;
    HudFontSet savedFonts;
    // Declared before the setup and camera it points to, so on its own it would be destroyed after
    // them; TearDown resets it earlier.
    std::unique_ptr<CMainGameInterface> hud;
    CRaceSetup setup;
    OvCamera camera;
    std::vector<std::unique_ptr<CTuber>> crafts;
    std::vector<std::string> sounds;
    int32_t pressedKey = -1;
};
