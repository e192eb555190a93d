// The race phase over the front end's live bindings and phase fader.

#include <gtest/gtest.h>

#include "game/frontend/COptionsSettings.h"
#include "game/frontend/CPhaseFader.h"
#include "game/frontend/KeyBindingSet.h"
#include "game/frontend/RaceWiring.h"
#include "game/race/CPlayGamePhase.h"
#include "tests/Engine/ui/UITestSupport.h"

namespace
{
int covered = 0;
void OnCovered() { ++covered; }

class RaceWiring : public UITest
{
protected:
    void SetUp() override
    {
        UITest::SetUp();
        saved = COptionsSettings::Get().keyBindings;
        ConnectRaceToFrontEnd(race);
        covered = 0;
    }
    void TearDown() override
    {
        COptionsSettings::Get().keyBindings = saved;
        ui.DestroyNow(ui.FindComponent(CPhaseFader::Get().FrameName()));
        CPhaseFader::Get().Update();
        race.hooks = {};
        UITest::TearDown();
    }

    CPlayGamePhase& race = CPlayGamePhase::Get();
    KeyBindingSet saved;
};

TEST_F(RaceWiring, CameraKeysAreTheBindingsCodesWhateverTheirFlags)
{
    KeyBindingSet& bindings = COptionsSettings::Get().keyBindings;
    EXPECT_EQ(race.hooks.cameraKeys().changeCamera, 46);
    EXPECT_EQ(race.hooks.cameraKeys().reverseCamera, 19);
    bindings.Binding(BindChangeCamera) = {47, 0, 0};
    bindings.Binding(BindReverseCamera) = {19, 1, 0};  // a mouse button by its flag
    EXPECT_EQ(race.hooks.cameraKeys().changeCamera, 47);
    EXPECT_EQ(race.hooks.cameraKeys().reverseCamera, 19);
}

TEST_F(RaceWiring, RaceFadesRunThroughThePhaseFader)
{
    EXPECT_FALSE(race.hooks.fadeActive());
    race.hooks.startFade(&OnCovered, 2.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_TRUE(race.hooks.fadeActive());
    EXPECT_FALSE(ui.inputEnabled);
    float elapsed = 0.0f;
    while (race.hooks.fadeActive() && elapsed < 3.0f)
    {
        CPhaseFader::Get().Update();
        ui.Tick(0.1f);
        elapsed += 0.1f;
    }
    EXPECT_EQ(covered, 1);
    EXPECT_NEAR(elapsed, 1.1f, 0.25f);  // half a second to black and half a second back
    EXPECT_TRUE(ui.inputEnabled);
}
}  // namespace
