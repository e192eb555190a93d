#include "Engine/ui/OvUIMain.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
void Collect(const OvUIEvent& event, void* context)
{
    static_cast<std::vector<OvUIEvent>*>(context)->push_back(event);
}

class OvUIMainTest : public ::testing::Test
{
protected:
    void SetUp() override { ui.SetEventReceiver(&Collect, &received); }
    void TearDown() override { ui.SetEventReceiver(nullptr, nullptr); }

    OvUIMain& ui = OvUIMain::Get();
    std::vector<OvUIEvent> received;
};

TEST_F(OvUIMainTest, ButtonsOutsideTheMaskAreNotQueued)
{
    ui.QueueMouseButtonDown(0);
    ui.QueueMouseButtonDown(1);  // only the left button by default
    ui.QueueMouseButtonUp(8);
    ui.QueueMouseButtonUp(-1);
    ASSERT_EQ(ui.QueuedEvents().size(), 1u);
    ui.buttonMask = 0x3;
    ui.QueueMouseButtonUp(1);
    EXPECT_EQ(ui.QueuedEvents().size(), 2u);
    ui.buttonMask = 1;
}

TEST_F(OvUIMainTest, ConsecutiveMouseMovesArriveAsTheLastWithTheirWheel)
{
    ui.QueueMouseMove(1, 1, 0);
    ui.QueueMouseMove(2, 2, 120);
    ui.QueueMouseMove(3, 4, -240);
    ui.QueueKeyDown(-97);
    ui.QueueMouseMove(5, 6, 0);
    ui.ProcessEvents();
    EXPECT_TRUE(ui.QueuedEvents().empty());
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[0].kind, OvUIEventKind::MouseMove);
    EXPECT_EQ(received[0].x, 3);
    EXPECT_EQ(received[0].y, 4);
    EXPECT_EQ(received[0].wheel, -120);
    EXPECT_EQ(received[1].kind, OvUIEventKind::KeyDown);
    EXPECT_EQ(received[1].value, -97);
    EXPECT_EQ(received[2].x, 5);
}
}  // namespace
