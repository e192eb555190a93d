#include "game/frontend/COptionsSettings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "Engine/foundation/OvDebug.h"
#include "Engine/render/OvRenderDevice.h"
#include "platform/system/System.h"
#include "game/frontend/SaveFolder.h"

namespace fs = std::filesystem;

namespace
{
// Builds an options file field by field, little-endian and packed as the game writes it.
class OptionsFile
{
public:
    OptionsFile& I32(int32_t value) { return Bytes(&value, 4); }
    OptionsFile& U8(uint8_t value) { return Bytes(&value, 1); }
    OptionsFile& F32(float value) { return Bytes(&value, 4); }

    // Version 17 with a value of its own in every field (defaults differ from all of them).
    static OptionsFile Full(int32_t version, uint8_t offset59 = 1)
    {
        OptionsFile file;
        file.I32(version).I32(1280).I32(720).I32(1).I32(7).I32(4).I32(2).I32(16).U8(1).I32(2).I32(1);
        file.U8(1).I32(2).U8(1).U8(0).U8(1).I32(3).U8(1).U8(1).I32(1).U8(offset59);
        file.F32(0.5f).F32(0.25f).F32(1.5f).F32(1.25f).F32(0.75f).F32(0.125f);
        return file;
    }

    void Write(const fs::path& path, size_t length = SIZE_MAX) const
    {
        std::ofstream out(path, std::ios::binary);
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
        documents = fs::temp_directory_path() / ("korv-options-" + std::to_string(::getpid()));
        fs::create_directories(documents);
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
    EXPECT_EQ(OptionsFile::Full(17).Size(), static_cast<size_t>(COptionsSettings::kFileSize));
}

TEST_F(COptionsSettingsTest, VersionsAndTheSkippedByte)
{
    OptionsFile::Full(16).Write(file);
    COptionsSettings old;
    old.Load();
    ExpectDefaults(old);  // version 16 is ignored completely

    OptionsFile::Full(18, 0x5A).Write(file);
    COptionsSettings newer;
    newer.Load();
    EXPECT_EQ(newer.width, 1280);  // read as version 17
    EXPECT_EQ(newer.reserved2, 1);  // the byte at offset 59 changes nothing
    EXPECT_FLOAT_EQ(newer.musicVolume, 0.5f);
}

TEST_F(COptionsSettingsTest, ShortFileKeepsTheFieldsItDoesNotReach)
{
    struct Cut
    {
        size_t length;
        int32_t height;        // offset 8
        int32_t windowMode;    // offsets 33-36
        int32_t reflection;    // offsets 49-52
        float musicVolume;     // offsets 60-63
        float joystickDeadzone;  // offsets 80-83
    };
    const Cut cuts[] = {
        {10, 600, 0, 1, 1.0f, 0.25f},      // version, width and half the height
        {36, 720, 0, 1, 1.0f, 0.25f},      // inside the window mode
        {40, 720, 2, 1, 1.0f, 0.25f},      // inside the effect quality
        {70, 720, 2, 3, 0.5f, 0.25f},      // inside the keyboard sensitivity
        {83, 720, 2, 3, 0.5f, 0.25f},      // one byte short
    };
    for (const Cut& cut : cuts)
    {
        OptionsFile::Full(17).Write(file, cut.length);
        COptionsSettings options;
        OvDebugTraceCapture capture;
        options.Load();
        EXPECT_EQ(options.width, 1280) << cut.length;
        EXPECT_EQ(options.height, cut.height) << cut.length;
        EXPECT_EQ(options.windowMode, cut.windowMode) << cut.length;
        EXPECT_EQ(options.reflection, cut.reflection) << cut.length;
        EXPECT_FLOAT_EQ(options.musicVolume, cut.musicVolume) << cut.length;
        EXPECT_FLOAT_EQ(options.joystickDeadzone, cut.joystickDeadzone) << cut.length;
        EXPECT_TRUE(capture.Contains("options.sav")) << cut.length;
    }
}

TEST_F(COptionsSettingsTest, DamagedDisplaySizeFallsBackToTheDefault)
{
    OptionsFile file17;
    file17.I32(17).I32(0).I32(-5);
    file17.Write(file);
    COptionsSettings options;
    OvDebugTraceCapture capture;
    options.Load();
    EXPECT_EQ(options.width, 800);
    EXPECT_EQ(options.height, 600);
    EXPECT_TRUE(capture.Contains("800 x 600"));
}
std::vector<uint8_t> FileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

template <class Value>
Value At(const std::vector<uint8_t>& bytes, size_t offset)
{
    Value value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

TEST_F(COptionsSettingsTest, SaveWritesTheFileLayout)
{
    COptionsSettings defaults;
    ASSERT_TRUE(defaults.Save());
    std::vector<uint8_t> bytes = FileBytes(file);
    ASSERT_EQ(bytes.size(), 84u);
    EXPECT_EQ(At<int32_t>(bytes, 0), 17);
    EXPECT_EQ(At<int32_t>(bytes, 4), 800);
    EXPECT_EQ(bytes[32], 0);                // vsync
    EXPECT_EQ(At<int32_t>(bytes, 33), 0);   // window mode
    EXPECT_EQ(At<int32_t>(bytes, 37), 2);   // effect quality after the window mode
    EXPECT_EQ(bytes[41], 0);                // shadows
    EXPECT_EQ(bytes[47], 1);                // bump mapping
    EXPECT_EQ(bytes[48], 0);                // refraction before reflection
    EXPECT_EQ(At<int32_t>(bytes, 49), 1);   // reflection
    EXPECT_EQ(bytes[59], 1);                // from reserved2
    EXPECT_FLOAT_EQ(At<float>(bytes, 60), 1.0f);
    EXPECT_FLOAT_EQ(At<float>(bytes, 80), 0.25f);

    // Every field read back: a file of values of their own, loaded and saved again, is unchanged.
    OptionsFile::Full(17).Write(file);
    std::vector<uint8_t> full = FileBytes(file);
    COptionsSettings read;
    read.Load();
    ASSERT_TRUE(read.Save());
    EXPECT_EQ(FileBytes(file), full);
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
}

TEST_F(COptionsSettingsTest, FailedSavesKeepTheOldFile)
{
    OptionsFile::Full(17).Write(file);
    const std::vector<uint8_t> old = FileBytes(file);
    COptionsSettings options;
    const fs::path temporary = file.string() + ".tmp";

    // The temporary file cannot be created: a folder of that name with something in it.
    fs::create_directories(temporary / "blocked");
    {
        OvDebugTraceCapture capture;
        EXPECT_FALSE(options.Save());
        EXPECT_TRUE(capture.Contains("options.sav.tmp"));
    }
    EXPECT_EQ(FileBytes(file), old);
    fs::remove_all(temporary);

    // The writer is stopped between the write and the rename.
    platform::system::UseBackend(platform::system::Backend::Scripted);
    platform::system::scripted::FailFileReplace(true);
    {
        OvDebugTraceCapture capture;
        EXPECT_FALSE(options.Save());
        EXPECT_TRUE(capture.Contains("old file kept"));
    }
    platform::system::scripted::FailFileReplace(false);
    EXPECT_EQ(FileBytes(file), old);
    EXPECT_FALSE(fs::exists(temporary));

    EXPECT_TRUE(options.Save());
    EXPECT_EQ(FileBytes(file).size(), 84u);
    EXPECT_NE(FileBytes(file), old);
    platform::system::UseBackend(platform::system::Backend::Native);
}

TEST_F(COptionsSettingsTest, SaveIntoAReadOnlyFolderFails)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    OptionsFile::Full(17).Write(file);
    const std::vector<uint8_t> old = FileBytes(file);
    fs::permissions(file.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(COptionsSettings().Save());
    fs::permissions(file.parent_path(), fs::perms::owner_all);
    EXPECT_EQ(FileBytes(file), old);
}

TEST_F(COptionsSettingsTest, SlidersMapOntoTheRangesUnclamped)
{
    struct Slider
    {
        const char* name;
        void (COptionsSettings::*set)(float);
        float (COptionsSettings::*get)() const;
        float COptionsSettings::*field;
        float minimum, maximum;
    };
    const Slider sliders[] = {
        {"keyboard", &COptionsSettings::SetKeyboardSensitivitySlider, &COptionsSettings::GetKeyboardSensitivitySlider,
         &COptionsSettings::keyboardSensitivity, 0.05f, 2.0f},
        {"mouse", &COptionsSettings::SetMouseSensitivitySlider, &COptionsSettings::GetMouseSensitivitySlider,
         &COptionsSettings::mouseSensitivity, 0.5f, 1.5f},
        {"joystick", &COptionsSettings::SetJoystickSensitivitySlider, &COptionsSettings::GetJoystickSensitivitySlider,
         &COptionsSettings::joystickSensitivity, 0.1f, 2.0f},
        {"dead zone", &COptionsSettings::SetJoystickDeadzoneSlider, &COptionsSettings::GetJoystickDeadzoneSlider,
         &COptionsSettings::joystickDeadzone, 0.0f, 0.5f},
    };
    COptionsSettings options;
    for (const Slider& slider : sliders)
        for (float position : {0.0f, 0.5f, 1.0f, 1.5f, -0.25f})
        {
            (options.*slider.set)(position);
            EXPECT_FLOAT_EQ(options.*slider.field, slider.minimum + position * (slider.maximum - slider.minimum))
                << slider.name << " " << position;
            EXPECT_NEAR((options.*slider.get)(), position, 1e-6f) << slider.name << " " << position;
        }
    options.SetDefaultSensitivities();
    ExpectDefaults(options);
}

TEST_F(COptionsSettingsTest, LoadingLeavesTheLiveBindingsAlone)
{
    COptionsSettings options;
    options.keyBindings.Binding(BindTurbo) = {57, 0, 0};
    options.keyBindings.invertMouse = 1;
    const KeyBindingSet live = options.keyBindings;
    OptionsFile::Full(17).Write(file);
    options.Load();
    fs::remove(file);
    options.Load();
    EXPECT_EQ(options.keyBindings, live);
}

TEST(COptionsSettingsRenderSwitches, SwitchesAndTextureDetailFollowTheOptions)
{
    COptionsSettings options;
    options.effectQuality = 2;
    options.anisotropy = 16;
    options.motionBlur = 1;
    options.refraction = 1;
    options.shadows = 0;
    options.bloom = 1;
    options.specular = 1;
    options.bumping = 0;
    options.filmGrain = 1;
    options.depthOfField = 1;
    OvRenderDevice device;
    device.shadows = 1;
    options.ApplyRenderSwitches(device);
    EXPECT_EQ(device.shaderQuality, 2);
    EXPECT_EQ(device.anisotropy, 16);
    EXPECT_EQ(device.motionBlurMode, 1);
    EXPECT_EQ(device.refraction, 1);
    EXPECT_EQ(device.shadows, 0);
    EXPECT_EQ(device.bloomMode, 1);
    EXPECT_EQ(device.specular, 1);
    EXPECT_EQ(device.bump, 0);
    EXPECT_EQ(device.filmGrain, 1);
    EXPECT_EQ(device.depthOfField, 1);

    options.effectQuality = 1;
    options.depthOfField = 0;
    options.ApplyRenderSwitches(device);
    EXPECT_EQ(device.shaderQuality, 1);
    EXPECT_EQ(device.depthOfField, 0);

    for (int32_t quality : {-1, 3})
    {
        options.textureQuality = quality;
        EXPECT_EQ(options.TextureDetailLevel(), -1);
    }
    options.textureQuality = 1;
    EXPECT_EQ(options.TextureDetailLevel(), 1);
}
}  // namespace

namespace
{
TEST(COptionsSettingsFit, UnofferedModesFallBackToTheNearestListedOne)
{
    OvRenderDevice device;
    COptionsSettings options;
    EXPECT_FALSE(options.FitToDevice(device));  // nothing listed: nothing known, nothing changed

    for (auto [width, height] : {std::pair{800, 600}, std::pair{1024, 768}, std::pair{1920, 1080}})
        device.displayModes.PushBack(OvDisplayMode{width, height});
    for (auto [type, quality] : {std::pair{2, 0u}, std::pair{4, 0u}, std::pair{4, 2u}})
    {
        MultisampleMode& mode = device.multisampleModes.PushBack();
        mode.type = type;
        mode.quality = quality;
    }
    struct Case
    {
        int32_t width, height, type, quality;
        int32_t fittedWidth, fittedHeight, fittedType, fittedQuality;
        bool changed;
    };
    const Case cases[] = {
        {1024, 768, 4, 2, 1024, 768, 4, 2, false},   // listed: kept
        {800, 600, 0, 0, 800, 600, 0, 0, false},     // no multisampling is always offered
        {1000, 700, 0, 0, 1024, 768, 0, 0, true},
        {-5, 0, 0, 0, 800, 600, 0, 0, true},         // a damaged size
        {3840, 2160, 8, 0, 1920, 1080, 4, 0, true},
        {1920, 1080, 4, 4, 1920, 1080, 4, 2, true},
        {1920, 1080, 1, 0, 1920, 1080, 0, 0, true},  // as near to none as to 2x: none
        {1920, 1080, -3, 0, 1920, 1080, 0, 0, true},
    };
    for (const Case& test : cases)
    {
        options.width = test.width;
        options.height = test.height;
        options.antialiasingType = test.type;
        options.antialiasingQuality = test.quality;
        OvDebugTraceCapture capture;
        EXPECT_EQ(options.FitToDevice(device), test.changed) << test.width << " " << test.type;
        EXPECT_EQ(options.width, test.fittedWidth);
        EXPECT_EQ(options.height, test.fittedHeight);
        EXPECT_EQ(options.antialiasingType, test.fittedType) << test.type;
        EXPECT_EQ(options.antialiasingQuality, test.fittedQuality) << test.quality;
        EXPECT_EQ(capture.Traces().empty(), !test.changed);
    }
}
}  // namespace
