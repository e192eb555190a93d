#include "Engine/foundation/OvDebug.h"

#include <gtest/gtest.h>

#include <string>

TEST(OvDebugTrace, CaptureReceivesFormattedTextsAndRestoresThePreviousSink)
{
    OvDebugTraceCapture outer;
    {
        OvDebugTraceCapture inner;
        OvDebugTrace("MISSING %s [%d]\n", "Textures.Ships.Hull", 1);
        std::string longName(3000, 'n');
        OvDebugTrace("MISSING TEXTURE: %s\n", longName.c_str());
        ASSERT_EQ(inner.Traces().size(), 2u);
        EXPECT_EQ(inner.Traces()[0], "MISSING Textures.Ships.Hull [1]\n");
        EXPECT_EQ(inner.Traces()[1], "MISSING TEXTURE: " + longName + "\n");
        EXPECT_TRUE(inner.Contains("Ships.Hull"));
        EXPECT_FALSE(inner.Contains("INVALID FONT"));
    }
    OvDebugTrace("INVALID FONT: %s\n", "Menu");
    ASSERT_EQ(outer.Traces().size(), 1u);
    EXPECT_TRUE(outer.Contains("INVALID FONT: Menu"));
}
