/*
 * Checks the two sources of sound bytes: Ogg entries of an archive, written here and read back,
 * and bytes handed over through Provide, which stay in a process-wide store until ForgetProvided.
 */
#include "Engine/foundation/OvAudioSources.h"
#include "Engine/foundation/OvDataFile.h"
#include "Engine/foundation/OvDataFileWriter.h"
#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvOggEncoder.h"
#include "tests/Engine/foundation/FileTestSupport.h"

#include <gtest/gtest.h>

TEST(AudioResourcesTest, EntriesOfTheArchiveAreReadWholeAndAlone)
{
    // The two sounds differ in pitch, length and channel count, so a read that ran into the
    // neighbouring entry would not compare equal.
    const std::vector<uint8_t> click = OvEncodeOggVorbis(OvSynthesizeTone(880.0f, 0.1f, 1, 44100, 0.5f), 1, 44100);
    const std::vector<uint8_t> music = OvEncodeOggVorbis(OvSynthesizeTone(220.0f, 0.5f, 2, 44100, 0.5f), 2, 44100);
    const char ini[] = "[General]\nDoppler=1\n";
    TempDirectory directory;
    OvDataFileWriter writer;
    ASSERT_TRUE(writer.Begin(directory.Ov("Packages.dat")));
    ASSERT_TRUE(writer.AddEntry("Sounds", "Menu", "Click1", ResourceType::Ogg, click.data(), int32_t(click.size())));
    ASSERT_TRUE(writer.AddEntry("Sounds", "Music", "Theme", ResourceType::Ogg, music.data(), int32_t(music.size())));
    // The size leaves out the terminating null of the literal.
    ASSERT_TRUE(writer.AddEntry("Sounds", "Menu", "Click2", ResourceType::Ini, ini, int32_t(sizeof ini - 1)));
    ASSERT_TRUE(writer.Finish()) << writer.Error();

    OvDataFile archive(directory.Ov("Packages.dat"));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(OvAudioResources::ReadFrom(archive, "sounds.menu.CLICK1", bytes));
    EXPECT_EQ(bytes, click);
    // The vector still holds the click, so this also shows that a read replaces the contents and
    // does not append.
    ASSERT_TRUE(OvAudioResources::ReadFrom(archive, "Sounds.Music.Theme", bytes));
    EXPECT_EQ(bytes, music);

    OvDebugTraceCapture capture;
    EXPECT_FALSE(OvAudioResources::ReadFrom(archive, "Sounds.Menu.Click2", bytes));  // not an "ogg"
    // A failed read empties the vector, so the music from the read before cannot be taken for the
    // result.
    EXPECT_TRUE(bytes.empty());
    EXPECT_TRUE(capture.Contains("MISSING Sounds.Menu.Click2 [16]"));
}

TEST(AudioResourcesTest, ProvidedBytesComeFirstWhateverTheLetterCase)
{
    OvAudioResources::Provide("Sounds.Menu.Generated", {1, 2, 3});
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(OvAudioResources::Read("SOUNDS.menu.generated", bytes));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3}));
    // Providing a name again replaces its earlier bytes.
    OvAudioResources::Provide("Sounds.Menu.Generated", {4});
    EXPECT_TRUE(OvAudioResources::Read("Sounds.Menu.Generated", bytes));
    EXPECT_EQ(bytes, std::vector<uint8_t>{4});
    // Clears the store, which would otherwise carry these bytes into later tests of the same
    // process.
    OvAudioResources::ForgetProvided();
    EXPECT_FALSE(OvAudioResources::Read("Sounds.Menu.Generated", bytes));
}
