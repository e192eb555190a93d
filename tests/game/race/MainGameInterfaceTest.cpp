/*
 * Checks the race HUD by the pictures and texts it queues, the messages it keeps and the flags it
 * changes on the crafts. Many tests set craft fields and then call Update, Render or a single
 * drawing method on the fixture's own HUD. Others go through the race services or the phase hooks,
 * which work on the shared HUD returned by Get; that is a separate object the fixture does not
 * clean up, so those tests empty its message list and restore its state themselves. Pictures are
 * recognised by the corner of their atlas cell, for example (96, 464) for a dark speed segment and
 * (896, 0) for the crosshair.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/race/CGameCamera.h"
#include "game/race/CHudServices.h"
#include "game/race/CPickupFactory.h"
#include "game/race/CPlayGamePhase.h"
#include "tests/game/race/HudTestSupport.h"

namespace
{

using MainGameInterfaceTest = HudFixture;

// The values below 1 are fractions of the screen. The SpeedRot radius, X and Y are pixels on the
// 768-high reference screen, and the angles are degrees.
constexpr const char* kLayoutIni = "[Hud]\nlefttexx=0.05\nlefttexy=0.9\nrighttexx=0.9\nrighttexy=0.9\n"
                                   "leftnumx=0.06\nleftnumy=0.95\nrightnumx=0.92\nrightnumy=0.95\nlapy=0.02\n"
                                   "WeaponX=0.4\nMineX=0.6\nSpeedRotCount=10\nSpeedRotRadius=100\n"
                                   "SpeedRotX=120\nSpeedRotY=90\nSpeedRotAngle=18\nSpeedRotStartAngle=-90\n";

TEST_F(MainGameInterfaceTest, LayoutScalesFromTheReferenceScreen)
{
    // The layout is read from the configuration store, so the text has to be loaded first.
    LoadIni("UI", kLayoutIni);
    hud->LoadLayout();
    EXPECT_FLOAT_EQ(hud->weaponX, 0.4f);
    CTuber& player = AddPlayer();
    player.maximumSpeed = 100.0f;
    player.participant->place = 2;
    // The rival makes it a race of two, which the expected place text 2/2 depends on.
    AddCraft(1, ParticipantAIEasy, {0.0f, 0.0f, 50.0f}).participant->place = 1;

    const struct
    {
        int32_t width, height;
    } screens[] = {{1024, 768}, {1920, 1080}};
    for (const auto& screen : screens)
    {
        canvas.width = screen.width;
        canvas.height = screen.height;
        canvas.Clear();
        hud->Render();
        // The scale follows the height alone: 1080 / 768 = 1.40625. The second screen is also
        // wider in shape than the first, so code that scaled by the width would fail there.
        const float s = float(screen.height) / 768.0f;
        const int32_t W = screen.width, H = screen.height;
        SCOPED_TRACE(W);

        const auto left = canvas.Cells(0, 0);
        ASSERT_EQ(left.size(), 1u);
        EXPECT_EQ(left[0].x, 0.0f);
        // Sizes are cut to whole pixels before they are subtracted from the edge. At 1080 the
        // height is 192 * 1.40625 = 270, so y is 810; the width 354.375 becomes 354.
        EXPECT_EQ(left[0].y, float(H - int32_t(192 * s)));
        EXPECT_EQ(left[0].width, float(int32_t(252 * s)));
        const auto right = canvas.Cells(388, 0);
        ASSERT_EQ(right.size(), 1u);
        EXPECT_EQ(right[0].x, float(W - int32_t(252 * s)));

        // Slot frames centred on their screen fractions.
        const auto frames = canvas.Cells(470, 207);
        ASSERT_EQ(frames.size(), 2u);
        // At 1080 the frame is 181 pixels wide and its integer half is 90, so the first one starts
        // at 768 - 90 = 678.
        const int32_t d = int32_t(129 * s);
        EXPECT_EQ(frames[0].x, float(int32_t(W * 0.4f) - d / 2));
        EXPECT_EQ(frames[1].x, float(int32_t(W * 0.6f) - d / 2));
        EXPECT_EQ(frames[0].y, float(H - d));

        // Text anchors: from the left in reference pixels times s, from the right off the right edge.
        const RecordingCanvas::Text* speed = canvas.FindText("UI: SPEED");
        ASSERT_NE(speed, nullptr);
        // Text x is a fraction of the 1024-wide reference and not of the real width: on the wide
        // screen 0.05 * 1024 * 1.40625 = 72. Text y is a fraction of the real height.
        EXPECT_NEAR(speed->x, 0.05f * 1024 * s, 1.0f);
        EXPECT_EQ(speed->y, int32_t(H * 0.9f));
        const RecordingCanvas::Text* position = canvas.FindText("UI: POSITION");
        ASSERT_NE(position, nullptr);
        // 0.9 from the left means 0.1 off the right edge: on the wide screen 1920 - 144 = 1776.
        EXPECT_NEAR(position->x, W - 0.1f * 1024 * s, 1.0f);
        const RecordingCanvas::Text* place = canvas.FindText("2/2");
        ASSERT_NE(place, nullptr);
        EXPECT_EQ(place->font, FakeFont(32));
        const RecordingCanvas::Text* lap = canvas.FindText("UI: LAP 1/3");
        ASSERT_NE(lap, nullptr);
        EXPECT_EQ(lap->x, W / 2);
        EXPECT_EQ(lap->flags, 1);

        // Ten dark and ten lit speed segments of 32 s x 16 s; segment 0 at angle -90 degrees.
        const auto dark = canvas.Cells(96, 464);
        ASSERT_EQ(dark.size(), 10u);
        EXPECT_FLOAT_EQ(dark[0].width, 32 * s);
        // At -90 degrees the radius points to the right. At scale 1, x is 120 + 100 less half the
        // segment's width, which is 204, and y is 768 - 90 - 4 = 674.
        EXPECT_NEAR(dark[0].x, (120 + 100 - 16) * s, 1e-3f);
        EXPECT_NEAR(dark[0].y, H + (0 - 90 - 4) * s, 1e-3f);
    }
}

TEST_F(MainGameInterfaceTest, WithoutLayoutKeysEverythingCollapsesToTheEdges)
{
    // No ini text has been loaded, so the layout values come out as zero.
    hud->LoadLayout();
    AddPlayer().maximumSpeed = 100.0f;
    hud->Render();
    EXPECT_TRUE(canvas.Cells(96, 464).empty()) << "a gauge without segments";
    const auto frames = canvas.Cells(470, 207);
    ASSERT_EQ(frames.size(), 2u);
    // The slot's centre is at 0, so the frame starts half its width off the screen: 129 / 2 is 64
    // in whole numbers, giving -64.
    EXPECT_EQ(frames[0].x, float(-(129 / 2)));
    const RecordingCanvas::Text* speed = canvas.FindText("UI: SPEED");
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(speed->x, 0);
    EXPECT_EQ(speed->y, 0);
    // A fraction of 0 puts the right-hand text a full reference width from the right edge, and
    // 1024 - 1024 is 0 here.
    EXPECT_EQ(canvas.FindText("UI: POSITION")->x, 0) << "W - 1024 s on a 4:3 screen";
}

TEST_F(MainGameInterfaceTest, SpeedAndBarsReadTheCraftWithinLimits)
{
    CTuber& player = AddPlayer();
    player.maximumSpeed = 100.0f;
    // A speed of 50 shows as 180, a factor of 3.6. A crawl of 1.9, reversing and a finished craft
    // all show 0. Health is held between 0 and the maximum of 100: 250 fills the bar's 148 pixels,
    // 50 gives 74 and -5 gives 0.
    const struct
    {
        float speed;
        uint8_t finished;
        float health;
        float turbo;
        const char* shown;
        float healthHeight;
        size_t turboBars;
    } cases[] = {
        {50.0f, 0, 250.0f, 0.0f, "180", 148.0f, 0}, {1.9f, 0, -5.0f, 15.0f, "0", 0.0f, 1},
        {-30.0f, 0, 50.0f, 15.0f, "0", 74.0f, 1},   {80.0f, 1, 100.0f, 15.0f, "0", 148.0f, 1},
    };
    player.turboMaximum = 15.0f;
    for (const auto& c : cases)
    {
        player.speed = c.speed;
        player.finished = c.finished;
        player.health = c.health;
        player.turboEnergy = c.turbo;
        canvas.Clear();
        // The panel is drawn in two passes. The weapon pictures are looked for after pass 1 and
        // the position line after pass 2.
        hud->DrawRacePanel(1);
        hud->DrawRacePanel(2);
        SCOPED_TRACE(c.speed);
        // The bar empties from the top, so the atlas cell starts lower as health falls. At 50
        // health it starts at 44 + 74 = 118.
        const auto health = canvas.Cells(256, 44 + (1.0f - c.healthHeight / 148.0f) * 148.0f);
        ASSERT_EQ(health.size(), 1u) << "the health bar is queued even when empty";
        EXPECT_EQ(health[0].height, c.healthHeight);
        // Unlike the health bar, the turbo bar is not queued at all when there is no energy.
        EXPECT_EQ(canvas.Cells(672, 44).size(), c.turboBars);
        EXPECT_NE(canvas.FindText(c.shown), nullptr);
    }
}

TEST_F(MainGameInterfaceTest, EmptyWeaponSlotShowsNoPicture)
{
    CTuber& player = AddPlayer();
    int fetched = 0;
    // Like the texture manager, this answers every id, 0 included, with a texture.
    hud->links.weaponPicture = [&fetched](int32_t id) {
        ++fetched;
        return FakeTexture(100 + id);
    };
    // Slot 0 feeds weaponPicture and slot 1 feeds minePicture. An id of 0 means an empty slot.
    player.shipWeaponId[0] = 3;
    player.shipWeaponId[1] = 0;
    hud->Update();
    EXPECT_EQ(hud->weaponPicture, FakeTexture(103));
    EXPECT_EQ(hud->minePicture, nullptr);
    EXPECT_EQ(fetched, 1) << "an empty slot asks for no picture";
    hud->DrawRacePanel(1);
    int pictures = 0;
    // What does not come from the HUD atlas must be a weapon picture, and only the filled slot may
    // have queued one.
    for (const auto& p : canvas.pictures)
        if (p.texture != hud->hudAtlas)
        {
            ++pictures;
            EXPECT_EQ(p.texture, FakeTexture(103));
        }
    EXPECT_EQ(pictures, 1);

    // A picked-up weapon replaces the ship's picture; without weapons in the race both go.
    player.pickedWeaponId[0] = 5;
    // Pictures are chosen again during Update, so each change to the craft or the setup needs an
    // update before it can be checked.
    hud->Update();
    EXPECT_EQ(hud->weaponPicture, FakeTexture(105));
    setup.weapons = 0;
    hud->Update();
    EXPECT_EQ(hud->weaponPicture, nullptr);
}

TEST_F(MainGameInterfaceTest, AmmoColourTellsWhetherTheSlotCanFire)
{
    CTuber& player = AddPlayer();
    bool lockHolds = false;
    hud->links.safetyLockHolds = [&lockHolds] { return lockHolds; };
    // Weapon 1 is the fast one at 10; the others fire at 1 and so count as slow between shots.
    hud->links.fireRate = [](int32_t id) { return id == 1 ? 10.0f : 1.0f; };
    // Colours carry alpha in the top byte, so the two results are white and red at the same alpha
    // of 0xE5. The first case has no ammo and a holding lock, yet a ready weapon keeps it white.
    // The fourth and fifth cases differ only in the lock, which alone turns the fast weapon's text
    // red.
    const struct
    {
        int32_t ready, shipId, shipAmmo, picked;
        uint8_t unlimited;
        bool lock;
        uint32_t colour;
    } cases[] = {
        {4, 4, 0, 0, 0, true, 0xE5FFFFFFu},  // ready beats everything
        {0, 4, 0, 0, 0, false, 0xE5FF0000u}, // empty
        {0, 4, 0, 0, 1, false, 0xE5FF0000u}, // unlimited but a slow weapon between shots
        {0, 1, 5, 0, 0, true, 0xE5FF0000u},  // the safety lock holds
        {0, 1, 5, 0, 0, false, 0xE5FFFFFFu}, // a fast weapon stays white
        {0, 4, 0, 2, 0, false, 0xE5FF0000u}, // picked-up ammo, slow weapon
    };
    for (const auto& c : cases)
    {
        // The craft is reused, so the fields the cases vary are written again for each one and
        // nothing carries over.
        player.readyWeaponId[0] = c.ready;
        player.shipWeaponId[0] = c.shipId;
        player.shipAmmo[0] = c.shipAmmo;
        player.pickedAmmo[0] = c.picked;
        player.unlimitedAmmo = c.unlimited;
        lockHolds = c.lock;
        EXPECT_EQ(hud->GetAmmoTextColour(true), c.colour) << c.shipId << " " << c.shipAmmo;
    }
}

TEST_F(MainGameInterfaceTest, MessageListOwnsItsTextsAndDeletesThemWhenDone)
{
    // Counts destructor calls, which shows that the list really frees the texts and does not
    // merely drop its pointers. The counter is on the test's stack, so both texts have to be gone
    // before the test returns.
    struct CountedText : CUberText
    {
        CountedText(int* deleted) : CUberText(OvString("counted"), 0.5f, 0.5f, 0, 0), deleted(deleted) {}
        ~CountedText() override { ++*deleted; }
        int* deleted;
    };
    int deleted = 0;
    auto* quick = new CountedText(&deleted);
    // With zero times for appearing, staying and disappearing, this text is done within the six
    // updates. The other one keeps its default times and is still in the list afterwards.
    quick->SetAppearTime(0.0f);
    quick->SetStayTime(0.0f);
    quick->SetDisappearTime(0.0f);
    hud->AddMessage(quick);
    hud->AddMessage(new CountedText(&deleted));
    hud->LoadSounds();
    for (int i = 0; i < 6; ++i)
        hud->Update();
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(hud->messages.Count(), 1);
    // Ending the race must free a text that is still being shown and leave the list empty, so that
    // a later race does not touch it.
    hud->UnloadSounds();
    EXPECT_EQ(deleted, 2) << "the race's end deletes what is left";
    EXPECT_EQ(hud->messages.Count(), 0);
    EXPECT_EQ(hud->heartBeatSound, nullptr);
}

TEST_F(MainGameInterfaceTest, RaceTextsAreHeldByHandleUntilDoneOrDeleted)
{
    // The services put their texts on the shared HUD, not on the fixture's own, so the count is
    // read from here.
    CMainGameInterface& shared = CMainGameInterface::Get();
    CHudRaceServices services;
    CRaceText request;
    request.text = "+ 1.250";
    request.stayTime = 5.0f;
    const int32_t first = services.ShowText(request);
    const int32_t second = services.ShowText(request);
    // Handles are positive, and the same request shown twice yields two texts with their own
    // handles.
    EXPECT_GT(first, 0);
    EXPECT_NE(first, second);
    ASSERT_NE(services.FindText(first), nullptr);
    EXPECT_EQ(services.FindText(first)->GetFont(), FakeFont(24));
    services.DeleteText(first);
    // A handle whose text has been deleted finds nothing. This lets a holder keep a handle without
    // knowing whether its text still exists.
    EXPECT_EQ(services.FindText(first), nullptr);
    services.DeleteText(first);  // twice is harmless
    // The list holds just the second text, so deletion takes effect at once and does not wait for
    // an update.
    EXPECT_EQ(shared.messages.Count(), 1);
    // No sounds were loaded here. The flag is set by hand so that UnloadSounds clears the shared
    // list, which the fixture's TearDown does not reach.
    shared.soundsLoaded = 1;
    shared.UnloadSounds();
    EXPECT_EQ(services.FindText(second), nullptr);
}

TEST_F(MainGameInterfaceTest, SwitchesFollowTheFunctionKeys)
{
    const int32_t start = hud->namePlateMode;
    // Each update sees the key as newly pressed. Four presses bring the name plate mode back to
    // where it began, so the modes form a cycle.
    for (int i = 0; i < 4; ++i)
    {
        pressedKey = 62;  // F4
        hud->Update();
    }
    EXPECT_EQ(hud->namePlateMode, start);
    pressedKey = 59;
    hud->Update();
    EXPECT_FALSE(hud->panelOn);
    CHudRaceServices services;
    // The services report the panel switch of the shared HUD, whatever the fixture's HUD says. It
    // is switched on again at the end because the shared object outlives this test.
    CMainGameInterface::Get().panelOn = 0;
    EXPECT_FALSE(services.IsPanelOn());
    CMainGameInterface::Get().panelOn = 1;
}

TEST_F(MainGameInterfaceTest, TimeEndingTickPaceFollowsTheLevel)
{
    // 60 frames of 0.05 seconds make the three seconds that the cases count over. Ten ticks mean
    // one each 0.3 seconds and six mean one each 0.5 seconds; level 0 is silent.
    OvTimer::Get().frameTimeF = 0.05f;
    const struct
    {
        float level;
        int ticksInThreeSeconds;
    } cases[] = {{0.9f, 10}, {0.5f, 6}, {0.0f, 0}};
    for (const auto& c : cases)
    {
        hud->SetTimeEndingLevel(c.level);
        // Starting from zero keeps the remainder of the previous case from shifting the first
        // tick.
        hud->timeEndingTickTimer = 0.0f;
        int ticks = 0;
        for (int frame = 0; frame < 60; ++frame)
        {
            const float before = hud->timeEndingTickTimer;
            hud->Update();
            // A tick shows as the timer falling back instead of growing, so it is compared across
            // a single update.
            ticks += hud->timeEndingTickTimer < before || (before > 0.0f && hud->timeEndingTickTimer == 0.0f);
        }
        EXPECT_EQ(ticks, c.ticksInThreeSeconds) << c.level;
    }
}

TEST_F(MainGameInterfaceTest, WarningShowsRoundedDistancesUpToTheLimit)
{
    CTuber& player = AddPlayer();
    float distance = 0.0f;
    // The lambda reads distance by reference, so each case moves the weapon by changing that
    // variable. A null owner is a valid answer.
    hud->links.nearestIncomingWeapon = [&distance](CTuber&, OvVector3& position, CTuber*& owner) {
        position = {0.0f, 0.0f, distance};
        owner = nullptr;
        return true;
    };
    // The text shows hundreds: 249 becomes 200 and 49 becomes 0. At 250 the text is gone, though
    // the sound is still played.
    const struct
    {
        float distance;
        const char* text;
    } cases[] = {{249.0f, "MSG: WARNING  200"}, {250.0f, nullptr}, {49.0f, "MSG: WARNING  0"}};
    for (const auto& c : cases)
    {
        distance = c.distance;
        canvas.Clear();
        sounds.clear();
        // Set so that the beep is due in each case; otherwise the beep of one case would hold back
        // that of the next.
        hud->warningSoundTimer = 1.5f;
        hud->DrawIncomingWarning();
        if (c.text)
        {
            ASSERT_NE(canvas.FindText("MSG: WARNING"), nullptr) << c.distance;
            EXPECT_EQ(canvas.FindText("MSG: WARNING")->text, c.text);
        }
        else
            EXPECT_EQ(canvas.FindText("MSG: WARNING"), nullptr) << c.distance;
        EXPECT_EQ(sounds, std::vector<std::string>{"Sounds.Interface.Warning"}) << "the beep sounds anyway";
    }
    (void)player;
}

TEST_F(MainGameInterfaceTest, MarkersSkipCoinsAndStealthMinesButMarkThePlayersOwnWeapons)
{
    CTuber& player = AddPlayer();
    CTuber& rival = AddCraft(1, ParticipantAIHard, {0.0f, 0.0f, 100.0f});
    AddCamera();
    struct Marked
    {
        OvVector3 position;
        int32_t id;
        float timer = 0.0f;
    };
    // The second id is only a placeholder and is replaced by a coin's id once one has been found.
    std::vector<Marked> pickups = {{{0, 0, 50}, 10003}, {{0, 0, 60}, 10010}};
    ASSERT_FALSE(CPickupFactory::IsCoin(10003));
    int32_t coinKind = 0;
    // Searches the pickup ids for the first coin, so the test does not depend on which number a
    // coin has.
    for (int32_t kind = 10003; kind <= 10033 && !coinKind; ++kind)
        if (CPickupFactory::IsCoin(kind))
            coinKind = kind;
    ASSERT_NE(coinKind, 0);
    pickups[1].id = coinKind;
    // Weapon 3 is to be marked and 17 is the stealth mine. The rival's only weapon is also a 17,
    // so a single marker is expected for both crafts together.
    std::vector<Marked> playerWeapons = {{{1, 0, 40}, 3}, {{0, 1, 40}, 17}};
    std::vector<Marked> rivalWeapons = {{{0, 0, 200}, 17}};
    hud->links.forEachPickup = [&](const std::function<void(const OvVector3&, int32_t, bool, float&)>& visit) {
        for (Marked& m : pickups)
            visit(m.position, m.id, true, m.timer);
    };
    hud->links.forEachLiveWeapon = [&](CTuber& craft,
                                       const std::function<void(const OvVector3&, int32_t, float&)>& visit) {
        // The craft is recognised by its address. The timers are passed by reference, so the HUD's
        // changes can be read from these lists afterwards.
        for (Marked& m : &craft == &player ? playerWeapons : rivalWeapons)
            visit(m.position, m.id, m.timer);
    };
    hud->raceState = RaceState::kRacing;
    hud->Render();
    EXPECT_EQ(canvas.Cells(768, 0).size(), 1u) << "one pickup marker, never a coin";
    EXPECT_EQ(canvas.Cells(800, 0).size(), 1u) << "its right half";
    EXPECT_EQ(canvas.Cells(832, 0).size(), 1u) << "the player's own weapon, never a stealth mine";
    // Drawing a marker advances its timer, so a timer still at 0 confirms that the coin was
    // skipped and not merely drawn elsewhere.
    EXPECT_GT(pickups[0].timer, 0.0f);
    EXPECT_EQ(pickups[1].timer, 0.0f);
    EXPECT_GT(playerWeapons[0].timer, 0.0f);

    // Paused: panel stays, markers and crosshair go.
    canvas.Clear();
    hud->raceState = RaceState::kPaused;
    hud->Render();
    EXPECT_TRUE(canvas.Cells(768, 0).empty());
    EXPECT_TRUE(canvas.Cells(896, 0).empty());
    EXPECT_EQ(canvas.Cells(388, 0).size(), 1u) << "the panel stays";
    // The left instrument is one picture and the rival's health bar accounts for the other three
    // recorded with this corner.
    EXPECT_EQ(canvas.Cells(0, 0).size(), 4u) << "the left instrument and the rival's health bar";
    (void)rival;
}

TEST_F(MainGameInterfaceTest, MarkerDistanceAndDirectionLimits)
{
    AddPlayer();
    AddCamera();
    // The distance limit of 600 is inclusive. The last two positions are near enough but lie
    // behind the camera and far off to its side.
    const struct
    {
        OvVector3 position;
        bool shown;
    } cases[] = {{{0, 0, 600.0f}, true}, {{0, 0, 600.5f}, false}, {{0, 0, -50.0f}, false}, {{100, 0, 10}, false}};
    for (const auto& c : cases)
    {
        // Starting at 0.5 makes both outcomes visible: a shown marker counts on from there and a
        // hidden one goes back to 0.
        float timer = 0.5f;
        canvas.Clear();
        hud->DrawMarker(false, timer, c.position);
        // A marker is made of two halves, hence two pictures.
        EXPECT_EQ(canvas.pictures.size(), c.shown ? 2u : 0u) << c.position.z;
        EXPECT_EQ(timer > 0.5f, c.shown) << "a hidden marker restarts";
        if (!c.shown)
            EXPECT_EQ(timer, 0.0f);
    }
    float timer = 0.0f;
    hud->links.sightBlocked = [](const OvVector3&, const OvVector3&, float) { return true; };
    // The point is straight ahead and well within range, so only the blocked sight can hide it.
    hud->DrawMarker(true, timer, {0, 0, 100});
    EXPECT_TRUE(canvas.pictures.empty()) << "a wall between hides it";
}

TEST_F(MainGameInterfaceTest, CrosshairHidesForTheReverseCameraAndTurnsRedOnATarget)
{
    CTuber& player = AddPlayer();
    CTuber& rival = AddCraft(1, ParticipantAIHard, {0.0f, 0.0f, 100.0f});
    AddCamera();
    player.shipWeaponId[0] = 1;
    CGameCamera chase;
    // Copies only the base part, which gives the chase camera the fixture's view and projection
    // and leaves its own fields alone.
    static_cast<OvCamera&>(chase) = camera;
    chase.currentDescription = &CameraDescriptions().chase[0];
    hud->camera = &chase;
    hud->DrawCrosshair();
    auto crosshair = canvas.Cells(896, 0);
    ASSERT_EQ(crosshair.size(), 1u);
    EXPECT_EQ(crosshair[0].colour, 0xFFFFFFFFu);
    // The crosshair is 32 wide and centred on the 1024 screen.
    EXPECT_EQ(crosshair[0].x, 512.0f - 16.0f);

    // The search reaches 500 ahead. A dot product of 0.995 allows about 5.7 degrees to either side
    // of the aim.
    hud->links.findTargetInCone = [&rival](CTuber&, float distance, float dot) {
        EXPECT_FLOAT_EQ(distance, 500.0f);
        EXPECT_FLOAT_EQ(dot, 0.995f);
        return &rival;
    };
    canvas.Clear();
    hud->DrawCrosshair();
    crosshair = canvas.Cells(896, 0);
    ASSERT_EQ(crosshair.size(), 1u);
    EXPECT_EQ(crosshair[0].colour, 0xFFFF0000u);

    // The reverse camera is recognised by the description the camera currently uses, so changing
    // the pointer is enough.
    chase.currentDescription = &CameraDescriptions().reverse;
    canvas.Clear();
    hud->DrawCrosshair();
    EXPECT_TRUE(canvas.Cells(896, 0).empty());
}

TEST_F(MainGameInterfaceTest, StandingsNeedTwoRacersAndLeaveNoGapForAnEmptyPlace)
{
    CTuber& player = AddPlayer();
    player.participant->place = 1;
    // A racer alone has no standings, so neither pass may queue anything.
    hud->DrawStandings(1);
    hud->DrawStandings(2);
    EXPECT_TRUE(canvas.pictures.empty());
    EXPECT_TRUE(canvas.texts.empty());

    CTuber& second = AddCraft(1, ParticipantAIEasy, {0, 0, 10});
    CTuber& third = AddCraft(2, ParticipantAIEasy, {0, 0, 20});
    // Places 1 and 3 are held and 2 is free, while the third craft has no place yet. It still gets
    // a row plate but no text.
    second.participant->place = 3;  // nobody holds place 2
    third.participant->place = 0;
    second.participant->displayName = "Second";
    player.participant->displayName = "Me";
    for (CTuber* craft : {&player, &second, &third})
        craft->displayedPlace = craft->participant->place;
    canvas.Clear();
    hud->DrawStandings(1);
    hud->DrawStandings(2);
    EXPECT_EQ(canvas.Cells(0, 360).size(), 3u) << "a row plate per active racer";
    ASSERT_EQ(canvas.texts.size(), 2u);
    EXPECT_EQ(canvas.texts[0].text, "1. Me");
    EXPECT_EQ(canvas.texts[1].text, "3. Second");
    // Rows follow the order of the racers and not the place number: place 3 stands in the second
    // row, at 768 * 0.25 = 192.
    EXPECT_EQ(canvas.texts[1].y, int32_t(768 * 0.25f)) << "the next row, not a gap";
}

TEST_F(MainGameInterfaceTest, StandingsSlideARowToItsNewPlace)
{
    CTuber& player = AddPlayer();
    CTuber& rival = AddCraft(1, ParticipantAIEasy, {0, 0, 10});
    player.participant->place = 2;
    rival.participant->place = 1;
    // The shown places are the reverse of the real ones, as just after an overtaking, and this
    // difference starts the slide.
    player.displayedPlace = 1;
    rival.displayedPlace = 2;
    OvTimer::Get().frameTimeF = 0.1f;
    std::vector<int32_t> playerRowY;
    for (int frame = 0; frame < 10; ++frame)
    {
        canvas.Clear();
        hud->DrawStandings(1);
        hud->DrawStandings(2);
        // The number in the text is the new place from the first frame on, while the row is still
        // at the old height. Searching for "2. " therefore follows the player throughout.
        const RecordingCanvas::Text* row = canvas.FindText("2. ");
        ASSERT_NE(row, nullptr);
        playerRowY.push_back(row->y);
    }
    // The row travels from y 168 to 192 within ten frames of 0.1 seconds. Only when the slide is
    // over do the shown places take on the real ones.
    EXPECT_EQ(playerRowY.front(), int32_t(768 * 0.22f)) << "starts from the shown place";
    EXPECT_EQ(playerRowY.back(), int32_t(768 * 0.25f));
    EXPECT_EQ(player.displayedPlace, 2);
    EXPECT_EQ(rival.displayedPlace, 1);
    EXPECT_FALSE(hud->standingsAnimating);
}

TEST_F(MainGameInterfaceTest, LastOneLineBlinksRedForTheLastUnfinishedRacer)
{
    setup.raceType = RaceTypeLastOne;
    CTuber& player = AddPlayer();
    AddCraft(1, ParticipantAIEasy, {0, 0, 10}).participant->place = 1;
    player.participant->place = 2;
    // The blink depends on the total time, so it is fixed at a moment when the colour is at its
    // peak.
    OvTimer::Get().totalTimeF = 1.0f / 16.0f;  // sin(pi/2): full red
    hud->DrawRacePanel(2);
    const RecordingCanvas::Text* line = canvas.FindText("UI: POS 2/2");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->colour, 0xFFFF0000u);
    // Once the player is no longer last, the line is plain white at the same moment of the blink.
    player.participant->place = 1;
    canvas.Clear();
    hud->DrawRacePanel(2);
    ASSERT_NE(canvas.FindText("UI: POS 1/2"), nullptr);
    EXPECT_EQ(canvas.FindText("UI: POS 1/2")->colour, 0xFFFFFFFFu);
    // TearDown resets only the frame time, so the total time has to be put back here.
    OvTimer::Get().totalTimeF = 0.0f;
}

TEST_F(MainGameInterfaceTest, HitSoundTellsAnInvulnerableVictim)
{
    CTuber& player = AddPlayer();
    CTuber& victim = AddCraft(1, ParticipantAIEasy, {0, 0, 10});
    // The hit is announced through lastVictim, which is cleared once the sound has been chosen. It
    // must be set again for the second hit.
    player.lastVictim = &victim;
    victim.invulnerable = 1;
    hud->PlayHitSound();
    EXPECT_NE(hud->immortalHitSound, nullptr);
    EXPECT_EQ(hud->hitSound, nullptr);
    EXPECT_EQ(player.lastVictim, nullptr);
    player.lastVictim = &victim;
    victim.invulnerable = 0;
    hud->PlayHitSound();
    EXPECT_NE(hud->hitSound, nullptr);
    // The two sounds were made without LoadSounds. Marking them as loaded has the UnloadSounds
    // call in TearDown treat them like those of a race.
    hud->soundsLoaded = 1;
}

TEST_F(MainGameInterfaceTest, DistantExplosionPlaysOneOfThreeSoundsOnce)
{
    std::vector<std::string> heard;
    // The sound is picked at random. If the three are equally likely, the chance that 60 rounds
    // miss one of them is below one in a billion.
    for (int i = 0; i < 60; ++i)
    {
        hud->distantExplosionPending = 1;
        sounds.clear();
        hud->Update();
        ASSERT_EQ(sounds.size(), 1u);
        EXPECT_EQ(hud->distantExplosionPending, 0);
        if (std::find(heard.begin(), heard.end(), sounds[0]) == heard.end())
            heard.push_back(sounds[0]);
        // The flag was cleared by the first update, so this one must stay silent.
        hud->Update();
        EXPECT_EQ(sounds.size(), 1u) << "once per explosion";
    }
    // Sorted because the order in which the sounds were first heard is random.
    std::sort(heard.begin(), heard.end());
    EXPECT_EQ(heard, (std::vector<std::string>{"Sounds.Explosions.DistantExplosion1", "Sounds.Explosions.DistantExplosion2",
                                               "Sounds.Explosions.DistantExplosion3"}));
}

TEST_F(MainGameInterfaceTest, WrongWayFlashesARowTextEveryHalfSecond)
{
    CTuber& player = AddPlayer();
    player.wrongWay = 1;
    // At 0.1 seconds per frame, ten frames cover two flashes of half a second each.
    OvTimer::Get().frameTimeF = 0.1f;
    for (int i = 0; i < 10; ++i)
    {
        hud->Update();
        hud->Render();
    }
    // Timer at 0.5 after five frames: texts at frames 5 and 10.
    int wrongWay = 0;
    for (CUberText* text : hud->messages)
        wrongWay += text->text == "MSG: WRONG_WAY";
    // The count is of texts still in the list, so the range allows for one that has already gone.
    EXPECT_GE(wrongWay, 1);
    EXPECT_LE(wrongWay, 2);
}

}  // namespace

namespace
{

TEST_F(MainGameInterfaceTest, FlashesFadeOutAndClearTheCraftsFlags)
{
    CTuber& player = AddPlayer();
    hud->bloodScreen = FakeTexture(7);
    hud->translocatorScreens[0] = hud->translocatorScreens[1] = hud->translocatorScreens[2] = FakeTexture(8);
    OvTimer::Get().frameTimeF = 0.2f;
    player.damageFlash = 1;
    player.translocatorFlash = 1;
    std::vector<uint32_t> bloodAlpha;
    // Seven frames of 0.2 seconds last longer than either flash, even with the blood flash
    // restarted in the third frame.
    for (int frame = 0; frame < 7; ++frame)
    {
        if (frame == 2)
            player.damageFlashRestart = 1;  // a second hit restarts the flash
        // Emptied each frame so that bloodAlpha collects one value per frame in which the blood
        // screen was drawn.
        canvas.Clear();
        hud->DrawBloodScreen();
        hud->DrawTranslocatorScreen();
        for (const auto& p : canvas.pictures)
            if (p.texture == FakeTexture(7))
            {
                EXPECT_EQ(p.width, 1024.0f);
                bloodAlpha.push_back(p.colour >> 24);
            }
    }
    // 0.2 and 0.4 s, restarted to 0, then 0.2, 0.4 and 0.6 s; at 0.8 s it is over.
    EXPECT_EQ(bloodAlpha, (std::vector<uint32_t>{182, 109, 255, 182, 109, 36}));
    EXPECT_EQ(player.damageFlash, 0) << "cleared after 0.7 s";
    EXPECT_EQ(player.damageFlashRestart, 0);
    EXPECT_EQ(player.translocatorFlash, 0) << "cleared after 1 s";
    EXPECT_EQ(player.translocatorFlashTimer, 0.0f);
}

}  // namespace

namespace
{

// The race phase reaches the shared HUD through its hooks, and the race's texts through it.
TEST_F(MainGameInterfaceTest, InstalledHudFollowsTheRacePhase)
{
    CPlayGamePhase& race = CPlayGamePhase::Get();
    const CRaceHooks savedHooks = race.hooks;
    // The setter returns the services that were installed before. Setting null and then putting
    // the result back is how the current ones are read without changing them.
    CRaceServices* savedServices = SetRaceServices(nullptr);
    SetRaceServices(savedServices);
    CMainGameInterface& shared = CMainGameInterface::Get();

    InstallHud(race);
    ASSERT_TRUE(race.hooks.updateHud && race.hooks.drawHud && race.hooks.startHud && race.hooks.endHud);
    // The hook goes to the shared HUD: the message gets the 16 font and a message row of its own.
    race.hooks.announceCheat(OvString("Cheat Mode Unlimited Ammo ON"));
    ASSERT_EQ(shared.messages.Count(), 1);
    EXPECT_EQ(shared.messages.Front()->GetFont(), FakeFont(16));
    EXPECT_GE(shared.messages.Front()->messageRow, 0);
    CRaceText request;
    request.text = "LAP 2";
    // InstallHud also installs the race services, so a text shown through them lands in the same
    // list as the cheat message.
    EXPECT_GT(GetRaceServices().ShowText(request), 0);
    EXPECT_EQ(shared.messages.Count(), 2);
    // An update through the hook hands the phase's camera and player to the HUD, so the HUD
    // follows a change of either at the next frame.
    race.hooks.updateHud();
    EXPECT_EQ(shared.camera, &race.camera);
    EXPECT_EQ(shared.player, race.playerTuber);
    // Needed so that ending the HUD through the hook empties the shared list, as at the end of a
    // race.
    shared.soundsLoaded = 1;
    race.hooks.endHud();
    EXPECT_EQ(shared.messages.Count(), 0);

    // The phase and the services are shared by the whole program, so both are put back for the
    // tests that follow.
    race.hooks = savedHooks;
    SetRaceServices(savedServices);
}

}  // namespace
