#include "StaticUse.h"

#include <gtest/gtest.h>

// The objects of StaticUse.cpp were built by its static constructors, which may run before the
// foundation's own files are initialised.
TEST(FoundationStaticUse, StringListAndMapWorkFromAnotherFilesStaticConstructor)
{
    const StaticUse& use = TheStaticUse();
    EXPECT_EQ(use.name, "Sounds.Menu.Click1");
    EXPECT_EQ(use.lastField, "Click1");
    EXPECT_EQ(use.names.Count(), 2);
    OvString value;
    EXPECT_TRUE(use.settings.Find(OvString("build.Options.Language"), value));
    EXPECT_EQ(value, "English");
    EXPECT_TRUE(TextBufferPoolingEnabled());
}
