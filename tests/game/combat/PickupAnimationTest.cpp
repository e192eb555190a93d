// The pickup announcements on a recording canvas: where the pictures fly, their sizes and alphas,
// the ability rows, the message lines and the list that owns them.

#include "game/combat/CPickup.h"
#include "game/combat/CPickupAnimation.h"
#include "game/combat/CTuberPickups.h"
#include "tests/game/combat/CombatTestSupport.h"
#include "tests/game/race/HudTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class PickupAnimationTest : public CombatWorldFixture
{
protected:
    void SetUp() override
    {
        CombatWorldFixture::SetUp();
        LoadIni("UI", "[Hud]\nWeaponX=0.40\nMineX=0.60\n");
        previous = SetHudCanvas(&canvas);
        ClearPickupAnimations();
        OvTimer::Get().frameTimeF = 0.0f;
    }
    void TearDown() override
    {
        ClearPickupAnimations();
        for (CUberText* text : CMainGameInterface::Get().messages)
            delete text;
        CMainGameInterface::Get().messages.Clear();
        SetHudCanvas(previous);
        CombatWorldFixture::TearDown();
    }
    void Screen(int32_t w, int32_t h) { canvas.width = w, canvas.height = h; }
    std::vector<RecordingCanvas::Picture> Drawn()
    {
        canvas.pictures.clear();
        RenderPickupAnimations();
        return canvas.pictures;
    }
    void Step(float dt)
    {
        OvTimer::Get().frameTimeF = dt;
        UpdatePickupAnimations();
    }

    RecordingCanvas canvas;
    CHudCanvas* previous = nullptr;
};

struct FlightCase
{
    int32_t w, h, code;
    float endFraction;  // of the screen width
    int32_t side;
};

// A primary weapon flies to the weapon box, a mine to the mine box; the picture keeps 128 sy.
TEST_F(PickupAnimationTest, WeaponPicturesFlyIntoTheirBoxAtTheScreensScale)
{
    const FlightCase cases[] = {
        {1024, 768, PickupTypeId::kPlasmaBolt, 0.40f, 128},
        {1024, 768, PickupTypeId::kProximityMine, 0.60f, 128},
        {1920, 1080, PickupTypeId::kMinigun, 0.40f, 180},
        {1920, 1080, PickupTypeId::kNukeMine, 0.60f, 180},
    };
    for (const FlightCase& c : cases)
    {
        SCOPED_TRACE(c.code);
        Screen(c.w, c.h);
        CPickupAnimationWeapon announcement(c.code);
        const float sy = float(c.h) / 768.0f;
        EXPECT_EQ(announcement.Start[0], c.w / 2);
        EXPECT_EQ(announcement.Start[1], c.h / 2);
        EXPECT_EQ(announcement.End[0], int32_t(float(c.w) * c.endFraction)) << "no sx on the end";
        EXPECT_EQ(announcement.End[1], int32_t(float(c.h) - 64.0f * sy));
        for (const float dt : {0.0f, 0.1f, 0.1f, 0.1f})
        {
            OvTimer::Get().frameTimeF = dt;
            announcement.Update();
            EXPECT_EQ(announcement.Current[2], c.side);
            EXPECT_EQ(announcement.Current[3], c.side);
        }
        EXPECT_TRUE(announcement.Done);
        EXPECT_EQ(announcement.Current[0], announcement.End[0]);
    }
}

// Three quads of the picture, the trailing ones offset and fainter, fading in with the flight.
TEST_F(PickupAnimationTest, TrailingCopiesFadeInWithTheFlight)
{
    CPickupAnimationWeapon announcement(PickupTypeId::kPlasmaBolt);
    announcement.Update();
    canvas.pictures.clear();
    announcement.Render();
    ASSERT_EQ(canvas.pictures.size(), 3u);
    for (const auto& picture : canvas.pictures)
    {
        EXPECT_EQ(picture.colour >> 24, 0u);
        EXPECT_EQ(picture.colour & 0xFFFFFFu, 0xFFFFFFu);
        EXPECT_EQ(picture.blend, 1);
        EXPECT_EQ(picture.texture, announcement.Picture);
    }
    announcement.Progress = 0.5f;
    canvas.pictures.clear();
    announcement.Render();
    const uint32_t alphas[] = {102, 115, 128};
    const float offsets[] = {30.0f, 15.0f, 0.0f};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(canvas.pictures[i].colour >> 24, alphas[i]) << i;
        EXPECT_FLOAT_EQ(canvas.pictures[i].x, float(announcement.Current[0] - 64 + int32_t(offsets[i]))) << i;
        EXPECT_FLOAT_EQ(canvas.pictures[i].width, 128.0f);
    }
}

TEST_F(PickupAnimationTest, WeaponMessageNamesTheWeaponAndItsAmmo)
{
    CPickupAnimationWeapon announcement(PickupTypeId::kDoubleBolt);
    const OvString expected =
        gWeaponDescriptions.Get(WeaponId::kDoubleBolt).DisplayName.ConcatText(" (30)");
    EXPECT_EQ(announcement.Text, expected);
    ASSERT_FALSE(CMainGameInterface::Get().messages.IsEmpty());
    const CUberText* line = CMainGameInterface::Get().messages.Back();
    EXPECT_EQ(line->text, expected);
    EXPECT_FLOAT_EQ(line->colour[0], 1.0f);
    EXPECT_FLOAT_EQ(line->colour[2], 0.0f);
}

// The first ability goes to the top row, one picked up while it runs a 64-pixel row lower; the
// icon shrinks from 192 to 64 in a quarter of a second.
TEST_F(PickupAnimationTest, AbilitiesTakeTheirRowsAndShrinkIntoThem)
{
    Screen(1920, 1080);
    CTuber* craft = AddPlayer();
    craft->SetLocalPlayer();
    CTuberPickups::EndAllAbilities(*craft, true);
    CTuberPickups::AddAbility(*craft, 2, true, 0.0f, false);
    CTuberPickups::AddAbility(*craft, 0, true, 0.0f, false);
    auto& list = PickupAnimationList();
    ASSERT_EQ(list.size(), 2u);
    auto* first = static_cast<CPickupAnimationAbility*>(list[0].get());
    auto* second = static_cast<CPickupAnimationAbility*>(list[1].get());
    const float sx = 1920.0f / 1024.0f, sy = 1080.0f / 768.0f;
    EXPECT_EQ(first->End[0], int32_t(1920.0f - 74.0f * sx));
    EXPECT_EQ(first->End[1], int32_t(0.22f * 1080.0f + 16.0f * sy));
    EXPECT_EQ(second->End[1], int32_t(0.22f * 1080.0f + 16.0f * sy + 64.0f));
    EXPECT_EQ(first->IconCell, 128);  // QuadDamage
    EXPECT_EQ(second->IconCell, 64);  // Invisibility
    // Restarting a running ability announces nothing.
    CTuberPickups::AddAbility(*craft, 2, true, 0.0f, false);
    EXPECT_EQ(list.size(), 2u);

    Step(0.125f);
    const auto half = Drawn();
    ASSERT_EQ(half.size(), 2u);
    EXPECT_FLOAT_EQ(half[0].width, 128.0f);
    EXPECT_FLOAT_EQ(half[0].left, 128.0f);
    EXPECT_FLOAT_EQ(half[0].top, 392.0f);
    EXPECT_FLOAT_EQ(half[0].right, 192.0f);
    EXPECT_FLOAT_EQ(half[0].bottom, 456.0f);
    EXPECT_EQ(half[0].colour >> 24, 191u);
    Step(0.1f);
    Step(0.1f);  // past a quarter: done on this update, gone before any draw
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(PickupAnimationTest, AnUnknownAbilityCodeDrawsNothing)
{
    CPickupAnimationAbility announcement(PickupTypeId::kPlasmaBolt, nullptr);
    EXPECT_EQ(announcement.IconCell, -1);
    announcement.Update();
    canvas.pictures.clear();
    announcement.Render();
    EXPECT_TRUE(canvas.pictures.empty());
    EXPECT_EQ(std::string(PickupAbilityName(PickupTypeId::kPlasmaBolt)), "");
}

// The list deletes each announcement after its last update, in creation order, and ends empty.
TEST_F(PickupAnimationTest, TheListDeletesEachAnnouncementAfterItsLastUpdate)
{
    CTuber* craft = AddPlayer();
    craft->SetLocalPlayer();
    CPickupWeapon pickup;
    pickup.kind = PickupTypeId::kHomingMissile;
    CTuberPickups::OnPickup(*craft, pickup);  // the player's pickup is announced
    ASSERT_EQ(PickupAnimationList().size(), 1u);
    Step(0.1f);
    pickup.kind = PickupTypeId::kContactMine;
    CTuberPickups::OnPickup(*craft, pickup);
    ASSERT_EQ(PickupAnimationList().size(), 2u);
    Step(0.1f);
    Step(0.06f);  // the first reaches 1 and goes; the second has 0.16 s of 0.25
    ASSERT_EQ(PickupAnimationList().size(), 1u);
    EXPECT_EQ(static_cast<CPickupAnimationWeapon&>(*PickupAnimationList()[0]).Code, PickupTypeId::kContactMine);
    Step(0.1f);
    EXPECT_TRUE(PickupAnimationList().empty());

    // Another craft's pickups are not announced.
    CTuber* other = AddCraft(1, ParticipantAIEasy, 2, {0.0f, 0.0f, 30.0f});
    CTuberPickups::OnPickup(*other, pickup);
    EXPECT_TRUE(PickupAnimationList().empty());
}

}  // namespace
