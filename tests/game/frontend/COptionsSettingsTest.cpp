/*
 * Checks that the options reader takes each field from its place in the binary file and falls back
 * to defaults when the file is missing, too old, cut short or holds an impossible display size. A
 * small builder assembles the file bytes field by field, optionally cut at a given length, and the
 * fixture writes them where the game looks for its options. That place is found through an
 * environment variable, which must be set before the save folder is asked for.
 */
#include "game/frontend/COptionsSettings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "Engine/foundation/OvDebug.h"
#include "game/frontend/SaveFolder.h"

namespace fs = std::filesystem;

namespace
{
// Builds an options file field by field, little-endian and packed as the game writes it.
class OptionsFile
{
public:
    // Each of these returns the builder itself, so calls can be chained in file order.
    OptionsFile& I32(int32_t value) { return Bytes(&value, 4); }
    OptionsFile& U8(uint8_t value) { return Bytes(&value, 1); }
    OptionsFile& F32(float value) { return Bytes(&value, 4); }

    // Version 17 with a value of its own in every field (defaults differ from all of them).
    static OptionsFile Full(int32_t version, uint8_t offset59 = 1)
    {
        OptionsFile file;
        // Eight 4-byte values, one byte and two more 4-byte values: 32 + 1 + 8 = 41 bytes.
        file.I32(version).I32(1280).I32(720).I32(1).I32(7).I32(4).I32(2).I32(16).U8(1).I32(2).I32(1);
        // The values before the parameter take 18 bytes, so it lands at offset 41 + 18 = 59.
        file.U8(1).I32(2).U8(1).U8(0).U8(1).I32(3).U8(1).U8(1).I32(1).U8(offset59);
        // Six floats from offset 60 on bring the file to 84 bytes.
        file.F32(0.5f).F32(0.25f).F32(1.5f).F32(1.25f).F32(0.75f).F32(0.125f);
        return file;
    }

    void Write(const fs::path& path, size_t length = SIZE_MAX) const
    {
        std::ofstream out(path, std::ios::binary);
        // The default length is larger than any file, so the minimum writes everything; a smaller
        // one cuts the file.
        out.write(reinterpret_cast<const char*>(bytes.data()), std::min(length, bytes.size()));
    }
    size_t Size() const { return bytes.size(); }

private:
    OptionsFile& Bytes(const void* data, size_t count)
    {
        const auto* begin = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), begin, begin + count);
        return *this;
    }
    std::vector<uint8_t> bytes;
};

class COptionsSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test programs running at the same time out of each other's folders.
        documents = fs::temp_directory_path() / ("korv-options-" + std::to_string(::getpid()));
        fs::create_directories(documents);
        // Set before GetSaveFolder is called on the next line, because the folder is placed below
        // this directory.
        setenv("KORV_DOCUMENTS_DIR", documents.c_str(), 1);
        file = fs::path(GetSaveFolder().Text()) / "options.sav";
    }
    void TearDown() override
    {
        unsetenv("KORV_DOCUMENTS_DIR");
        fs::remove_all(documents);
    }

    fs::path documents;
    fs::path file;
};

// These values differ from those in OptionsFile::Full, so a field taken from an ignored file would
// be noticed.
void ExpectDefaults(const COptionsSettings& options)
{
    EXPECT_EQ(options.width, 800);
    EXPECT_EQ(options.height, 600);
    EXPECT_EQ(options.windowMode, 0);
    EXPECT_EQ(options.antialiasingType, 0);
    EXPECT_EQ(options.anisotropy, 8);
    EXPECT_EQ(options.textureQuality, 2);
    EXPECT_EQ(options.effectQuality, 2);
    EXPECT_EQ(options.reflection, 1);
    EXPECT_EQ(options.bumping, 1);
    EXPECT_EQ(options.shadows, 0);
    EXPECT_FLOAT_EQ(options.musicVolume, 1.0f);
    EXPECT_FLOAT_EQ(options.soundVolume, 1.0f);
    EXPECT_FLOAT_EQ(options.keyboardSensitivity, 1.0f);
    EXPECT_FLOAT_EQ(options.mouseSensitivity, 0.75f);
    EXPECT_FLOAT_EQ(options.joystickSensitivity, 1.0f);
    EXPECT_FLOAT_EQ(options.joystickDeadzone, 0.25f);
}

// SetUp has already asked for the folder once, so this call also covers a folder that exists.
TEST_F(COptionsSettingsTest, SaveFolderIsCreatedInTheDocuments)
{
    EXPECT_EQ(fs::path(GetSaveFolder().Text()), documents / "My Games" / "Korvathane");
    EXPECT_TRUE(fs::is_directory(documents / "My Games" / "Korvathane"));
}

TEST_F(COptionsSettingsTest, FreshInstallationKeepsTheDefaults)
{
    COptionsSettings options;
    options.Load();
    ExpectDefaults(options);
}

TEST_F(COptionsSettingsTest, EveryFieldIsReadInTheFilesOrder)
{
    OptionsFile::Full(17).Write(file);
    COptionsSettings options;
    options.Load();
    EXPECT_EQ(options.width, 1280);
    EXPECT_EQ(options.height, 720);
    EXPECT_EQ(options.textureQuality, 1);
    EXPECT_EQ(options.reserved1, 7);
    EXPECT_EQ(options.antialiasingType, 4);
    EXPECT_EQ(options.antialiasingQuality, 2);
    EXPECT_EQ(options.anisotropy, 16);
    EXPECT_EQ(options.vsync, 1);
    EXPECT_EQ(options.windowMode, 2);
    EXPECT_EQ(options.effectQuality, 1);  // after the window mode in the file
    EXPECT_EQ(options.shadows, 1);
    EXPECT_EQ(options.motionBlur, 2);
    EXPECT_EQ(options.specular, 1);
    EXPECT_EQ(options.bumping, 0);
    EXPECT_EQ(options.refraction, 1);  // refraction before reflection in the file
    EXPECT_EQ(options.reflection, 3);
    EXPECT_EQ(options.filmGrain, 1);
    EXPECT_EQ(options.depthOfField, 1);
    EXPECT_EQ(options.bloom, 1);
    EXPECT_FLOAT_EQ(options.musicVolume, 0.5f);
    EXPECT_FLOAT_EQ(options.soundVolume, 0.25f);
    EXPECT_FLOAT_EQ(options.keyboardSensitivity, 1.5f);
    EXPECT_FLOAT_EQ(options.mouseSensitivity, 1.25f);
    EXPECT_FLOAT_EQ(options.joystickSensitivity, 0.75f);
    EXPECT_FLOAT_EQ(options.joystickDeadzone, 0.125f);
    // Ties the builder to the reader: the 84 bytes written here must equal the size the class
    // declares.
    EXPECT_EQ(OptionsFile::Full(17).Size(), static_cast<size_t>(COptionsSettings::kFileSize));
}

TEST_F(COptionsSettingsTest, VersionsAndTheSkippedByte)
{
    OptionsFile::Full(16).Write(file);
    COptionsSettings old;
    old.Load();
    ExpectDefaults(old);  // version 16 is ignored completely

    // The music volume starts right behind the odd byte, at offset 60. Reading it as 0.5 shows
    // that the byte is stepped over and does not shift what follows.
    OptionsFile::Full(18, 0x5A).Write(file);
    COptionsSettings newer;
    newer.Load();
    EXPECT_EQ(newer.width, 1280);  // read as version 17
    EXPECT_EQ(newer.reserved2, 1);  // the byte at offset 59 changes nothing
    EXPECT_FLOAT_EQ(newer.musicVolume, 0.5f);
}

// Ten bytes hold 4 of version, 4 of width and 2 of height. Those two bytes alone would already
// spell 720 with zeros behind them, yet the height stays 600: a field that is not complete is not
// taken.
TEST_F(COptionsSettingsTest, ShortFileKeepsTheFieldsItDoesNotReach)
{
    OptionsFile::Full(17).Write(file, 10);  // version, width and half the height
    COptionsSettings options;
    OvDebugTraceCapture capture;
    options.Load();
    EXPECT_EQ(options.width, 1280);
    EXPECT_EQ(options.height, 600);
    EXPECT_FLOAT_EQ(options.joystickDeadzone, 0.25f);
    EXPECT_TRUE(capture.Contains("options.sav"));
}

TEST_F(COptionsSettingsTest, DamagedDisplaySizeFallsBackToTheDefault)
{
    OptionsFile file17;
    // Twelve bytes reach exactly to the end of the height, so 0 and -5 are really read and then
    // replaced, unlike in the short file where the height is not reached in full.
    file17.I32(17).I32(0).I32(-5);
    file17.Write(file);
    COptionsSettings options;
    OvDebugTraceCapture capture;
    options.Load();
    EXPECT_EQ(options.width, 800);
    EXPECT_EQ(options.height, 600);
    EXPECT_TRUE(capture.Contains("800 x 600"));
}
}  // namespace
