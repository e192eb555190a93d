// The light's fade and key animation timing, its record at every version and its key forms.

#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvTimer.h"
#include "Engine/world/OvLight.h"
#include "Engine/world/OvWorld.h"
#include "tests/Engine/world/WorldTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class OvLightTest : public ::testing::Test
{
protected:
    // The timer is shared by the whole process. Resetting it here and not at the end of each test
    // also covers tests that stop early at a failed assertion.
    void TearDown() override { OvTimer::Get().frameTimeF = 0.0f; }

    // One update of `light` after `seconds`, the world clock moved on with it.
    static void Step(OvWorld& world, OvLight& light, float seconds)
    {
        // The frame time is set while the world clock is advanced, both before Update, so the
        // light sees the same elapsed time from either source. The next Step replaces the frame
        // time and does not add to it.
        OvTimer::Get().frameTimeF = seconds;
        world.worldTime += seconds;
        light.Update();
    }

    static OvLightKeyFrame Key(float intensity, float duration = 1.0f)
    {
        // Fields other than intensity and duration keep their defaults, so a test that needs a
        // colour sets it on the returned key.
        OvLightKeyFrame key;
        key.intensity = intensity;
        key.duration = duration;
        return key;
    }
};

}  // namespace

TEST_F(OvLightTest, FadesInFromItsCreation)
{
    struct Case
    {
        float worldTime;
        float fade;
    };
    // The light joins at 10.0 and takes 0.1 seconds to fade in: at 10.05 it is halfway, at 10.1
    // full, and at 11.0 it is still 1 and not 10.
    for (const Case& c : {Case{10.05f, 0.5f}, Case{10.1f, 1.0f}, Case{11.0f, 1.0f}})
    {
        OvWorld world;
        world.worldTime = 10.0f;
        auto* light = new OvLight;
        world.AddActor(light);
        // With no frame time the fade can only come from the world clock, measured from the moment
        // at which the light was added.
        OvTimer::Get().frameTimeF = 0.0f;
        world.worldTime = c.worldTime;
        light->Update();
        EXPECT_NEAR(light->fadeFactor, c.fade, 1e-3f) << c.worldTime;
        EXPECT_NEAR(light->GetIntensity(), c.fade, 1e-3f) << "no keys: intensity is the fade";
    }
}

TEST_F(OvLightTest, FadeOutDimsThenKillsOnce)
{
    OvWorld world;
    auto* light = new OvLight;
    world.AddActor(light);
    // A full second completes the fade-in, so the dimming below starts from 1.
    Step(world, *light, 1.0f);
    // Kill only starts the fade-out; the light dies in the Update that finishes it. After 0.05 of
    // 0.1 seconds the factor is 0.5, and after another 0.05 the light is dead.
    light->Kill();
    EXPECT_FALSE(light->IsDead());
    Step(world, *light, 0.05f);
    EXPECT_NEAR(light->fadeFactor, 0.5f, 1e-4f);
    light->Kill();  // a second Kill does not restart the fade
    Step(world, *light, 0.05f);
    EXPECT_TRUE(light->IsDead());
    EXPECT_EQ(world.PendingDeletionCount(), 1);
    // A dead light can still be updated while it waits for deletion. That must not queue it again,
    // or the world would hold the same actor twice.
    Step(world, *light, 0.05f);
    EXPECT_EQ(world.PendingDeletionCount(), 1) << "killed once";

    auto* instant = new OvLight;
    // Without a fade-out time there is nothing to wait for, so Kill takes effect at once and needs
    // no Update.
    instant->fadeOutTime = 0.0f;
    world.AddActor(instant);
    instant->Kill();
    EXPECT_TRUE(instant->IsDead());
}

TEST_F(OvLightTest, KeysLoopAndInterpolateTowardTheFirst)
{
    struct Case
    {
        float clock;
        bool interpolate;
        int32_t key;
        float phase;
        float intensity;
    };
    // Three keys with intensities 1, 2 and 3 last a second each, so the loop is 3 seconds long. At
    // 1.5 the light is halfway through key 1, and interpolation gives 2 + (3 - 2) x 0.5 = 2.5.
    const Case cases[] = {
        {2.5f, false, 2, 0.5f, 3.0f},
        {3.2f, false, 0, 0.2f, 1.0f},  // wrapped to 0.2
        {1.5f, true, 1, 0.5f, 2.5f},
        {2.5f, true, 2, 0.5f, 2.0f},   // from the last (3) halfway back to the first (1)
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "clock " << c.clock << " interpolate " << c.interpolate);
        OvWorld world;
        auto* light = new OvLight;
        // No fade-in, so the intensity checked below is that of the keys, not multiplied by a fade
        // factor.
        light->fadeInTime = 0.0f;
        light->interpolate = c.interpolate ? 1 : 0;
        for (float intensity : {1.0f, 2.0f, 3.0f})
            light->AddKeyFrameWithDuration(Key(intensity), 1.0f, true);
        world.AddActor(light);
        EXPECT_FLOAT_EQ(light->animationLength, 3.0f);
        // The whole time passes in a single update, so the light has to find its key from the
        // elapsed time; moving on by one key per update would not reach key 2.
        Step(world, *light, c.clock);
        EXPECT_EQ(light->keyIndex, c.key);
        EXPECT_NEAR(light->keyPhase, c.phase, 1e-4f);
        EXPECT_NEAR(light->GetIntensity(), c.intensity, 1e-4f);
    }
}

TEST_F(OvLightTest, RecordRoundTripsWithItsKeys)
{
    // The array elements set here are not the first ones, so a list read from the wrong position
    // would show up in the checks below.
    OvLight light;
    light.dynamic = 0, light.lightKind = 2, light.looping = 0, light.forced = 1, light.range = 250.0f;
    light.coneAngle = 0.5f, light.secondConeAngle = 0.7f, light.interpolate = 1, light.projector = 1;
    light.projectorKind = 1, light.projectorMaterialName = "Lights.Spot", light.textureSwitch = 1;
    light.textureName = "flare", light.textureSetNames[4] = "ring", light.textureFlags[2] = 1;
    light.sizes[1] = 3.0f, light.valueE = 4.0f, light.textureValues2[0] = 0.25f;
    OvLightKeyFrame key;
    key.diffuse[1] = 0.5f, key.specular[3] = 0.25f, key.duration = 2.0f, key.intensity = 3.0f;
    key.specularIntensity = 4.0f, key.extra[5] = 7.0f;
    light.AddKeyFrame(key);
    ScratchFile file;
    {
        OvFileStream out;
        ASSERT_TRUE(out.OpenWrite(file.Path()));
        light.Serialize(out);
        out.WriteInt32(0x7A7A7A7A);
        out.Close();
    }
    OvFileStream in;
    ASSERT_TRUE(in.OpenRead(file.Path()));
    OvLight read;
    ASSERT_TRUE(read.Deserialize(in));
    // The marker is checked before the fields: if it is wrong, the reader and the writer disagree
    // about the record's length.
    EXPECT_EQ(in.ReadInt32(), 0x7A7A7A7A);
    EXPECT_EQ(read.dynamic, 0);
    EXPECT_EQ(read.lightKind, 2);
    EXPECT_EQ(read.looping, 0);
    EXPECT_EQ(read.forced, 1);
    EXPECT_FLOAT_EQ(read.range, 250.0f);
    EXPECT_FLOAT_EQ(read.secondConeAngle, 0.7f);
    EXPECT_EQ(read.projectorKind, 1);
    EXPECT_EQ(read.projectorMaterialName, "Lights.Spot");
    EXPECT_EQ(read.textureName, "flare");
    EXPECT_EQ(read.textureSetNames[4], "ring");
    EXPECT_EQ(read.textureFlags[2], 1);
    EXPECT_FLOAT_EQ(read.sizes[1], 3.0f);
    EXPECT_FLOAT_EQ(read.valueE, 4.0f);
    EXPECT_FLOAT_EQ(read.textureValues2[0], 0.25f);
    // This test sets neither flag on either light, yet both must be 0 after loading.
    EXPECT_EQ(read.renderFlagB, 0);
    EXPECT_EQ(read.renderFlagC, 0);
    ASSERT_EQ(read.keyFrames.size(), 1u);
    EXPECT_FLOAT_EQ(read.keyFrames[0].diffuse[1], 0.5f);
    EXPECT_FLOAT_EQ(read.keyFrames[0].specular[3], 0.25f);
    EXPECT_FLOAT_EQ(read.keyFrames[0].duration, 2.0f);
    EXPECT_FLOAT_EQ(read.keyFrames[0].intensity, 3.0f);
    EXPECT_FLOAT_EQ(read.keyFrames[0].specularIntensity, 4.0f);
    EXPECT_FLOAT_EQ(read.keyFrames[0].extra[5], 7.0f);
    // The length follows from the loaded keys: one key with a duration of 2 gives 2.
    EXPECT_FLOAT_EQ(read.animationLength, 2.0f);
}

namespace {

// A light record of `version` up to its key list, with `keys` appended, then the tail.
RecordBytes LightRecord(int32_t version, const RecordBytes& keys, int32_t keyCount)
{
    // Fields are appended in the order in which the reader takes them, with version-dependent
    // parts switched on or off. A change to the record's layout has to be made here as well.
    RecordBytes r;
    r.I32(version).U8(0).I32(2).U8(1).U8(0).F32(50.0f).F32(1.0f).F32(1.0f).U8(0).U8(0).U8(0).Str("mat");
    r.U8(1).U8(0).Floats(4, 0.3f).Str("tex");
    for (int i = 0; i < 5; ++i)
        r.Str("");
    // Versions up to 9 hold six further floats at this place; from version 10 on they are absent.
    if (version <= 9)
        r.Floats(6, 2.0f);
    r.Floats(2, 0.75f).I32(keyCount).Append(keys);
    // Version 6 has no flag byte here, 7 to 10 have one, 11 has two and 12 has three.
    const int flags = version >= 12 ? 3 : version == 11 ? 2 : version >= 7 ? 1 : 0;
    for (int i = 0; i < flags; ++i)
        r.U8(1);
    // Two sizes follow from version 8 on, and one more value from version 9. Version 7 thus ends
    // with its flag and version 6 directly after its keys.
    if (version >= 8)
        r.F32(8.0f).F32(9.0f);
    if (version >= 9)
        r.F32(6.0f);
    return r;
}

}  // namespace

TEST_F(OvLightTest, OlderVersionsAndKeyFormsReadExactlyTheirBytes)
{
    // Key forms: version 11, version 10 and unversioned (intensity 5 after duration 2 for the last).
    const RecordBytes key11 = RecordBytes().I32(11).Floats(4, 0.5f).Floats(4, 0.5f).F32(5.0f).F32(1.0f).F32(2.0f)
                                  .Floats(6, 1.0f);
    const RecordBytes key10 = RecordBytes().I32(10).Floats(4, 0.5f).Floats(4, 0.5f).F32(5.0f).F32(1.0f).F32(2.0f);
    // This form has no version number: its first four bytes are those of 0.5f, 0x3F000000, which
    // cannot be confused with 10 or 11. It is 40 bytes long, against 48 for version 10 and 72 for
    // version 11.
    const RecordBytes keyOld = RecordBytes().Floats(4, 0.5f).Floats(4, 0.5f).F32(2.0f).F32(5.0f);
    // A key's form does not depend on the version of the record around it, so all 7 x 3
    // combinations have to load.
    for (int32_t version = 6; version <= 12; ++version)
        for (const RecordBytes* key : {&key11, &key10, &keyOld})
        {
            SCOPED_TRACE(testing::Message() << "version " << version << " key bytes " << key->bytes.size());
            RecordBytes bytes = LightRecord(version, *key, 1);
            bytes.I32(0x7A7A7A7A);
            ScratchFile file;
            OvFileStream stream;
            ASSERT_TRUE(file.OpenWith(stream, bytes));
            OvLight light;
            ASSERT_TRUE(light.ReadLightRecord(stream));
            EXPECT_EQ(stream.ReadInt32(), 0x7A7A7A7A);
            EXPECT_EQ(light.lightKind, 2);
            EXPECT_EQ(light.textureName, "tex");
            EXPECT_FLOAT_EQ(light.textureValues2[1], 0.75f);
            // Where a version does not store a field, the light keeps its default: 1 for the
            // scales, 10 for the first size and 0 for valueE.
            EXPECT_FLOAT_EQ(light.legacyScales[0], version <= 9 ? 2.0f : 1.0f);
            EXPECT_EQ(light.textureFlags[0], version >= 7 ? 1 : 0);
            EXPECT_EQ(light.textureFlags[2], version >= 12 ? 1 : 0);
            EXPECT_FLOAT_EQ(light.sizes[0], version >= 8 ? 8.0f : 10.0f);
            EXPECT_FLOAT_EQ(light.valueE, version >= 9 ? 6.0f : 0.0f);
            ASSERT_EQ(light.keyFrames.size(), 1u);
            // The old form stores duration before intensity, the versioned ones the other way
            // round. Every form must still end with duration 2 and intensity 5.
            EXPECT_FLOAT_EQ(light.keyFrames[0].duration, 2.0f);
            EXPECT_FLOAT_EQ(light.keyFrames[0].intensity, 5.0f);
        }
}

TEST_F(OvLightTest, UnknownAndLyingRecords)
{
    // Newer versions keep the defaults; older and unversioned ones have no layout and stop the load.
    struct Case
    {
        RecordBytes bytes;
        bool ok;
    };
    const RecordBytes key = RecordBytes().Floats(10, 1.0f);
    // The value 0x3F800000 is the bit pattern of 1.0f, as found at the start of a record without a
    // version. It must not pass for a very new version, although 100 does.
    Case cases[] = {
        {RecordBytes().I32(13), true},
        {RecordBytes().I32(100), true},
        {RecordBytes().I32(5), false},
        {RecordBytes().I32(0x3F800000), false},
        {LightRecord(12, key, 1000000), false},  // key count beyond the stream
        {LightRecord(12, key, -1), false},
        {LightRecord(12, key, 2), false},         // one key short
    };
    for (const Case& c : cases)
    {
        ScratchFile file;
        OvFileStream stream;
        ASSERT_TRUE(file.OpenWith(stream, c.bytes));
        OvLight light;
        OvDebugTraceCapture capture;
        EXPECT_EQ(light.ReadLightRecord(stream), c.ok) << c.bytes.bytes.size();
        if (c.ok)
        {
            // The untouched default of 100; a light record built by the helper above would have
            // given 50.
            EXPECT_FLOAT_EQ(light.range, 100.0f);
        }
    }
}

TEST_F(OvLightTest, InitializeRulesAndDescription)
{
    OvWorld world;
    auto* code = new OvLight;
    code->dynamic = 0;
    auto* map = new OvLight;
    map->fromMap = 1, map->dynamic = 0, map->lightKind = 2;
    // AddActor also initializes the light, so the fields have to be set before it. A light made by
    // code becomes dynamic even though the flag was cleared, while one from the map keeps its 0.
    world.AddActor(code);
    world.AddActor(map);
    EXPECT_EQ(code->dynamic, 1);
    EXPECT_EQ(code->fixedPosition, 0);
    EXPECT_EQ(map->forced, 1);
    EXPECT_EQ(map->fixedPosition, 1);
    EXPECT_EQ(map->dynamic, 0);
    EXPECT_TRUE(std::string(code->GetDescription().Text()).ends_with(" <DYNAMIC>"));
    EXPECT_FALSE(std::string(map->GetDescription().Text()).ends_with(" <DYNAMIC>"));
    OvActor* made = world.CreateActor(ActorKind::kLight);
    EXPECT_NE(dynamic_cast<OvLight*>(made), nullptr);
    // CreateActor does not add the actor to the world, so the caller has to delete it, unlike the
    // two lights handed over with AddActor.
    delete made;
}

TEST_F(OvLightTest, InitializeLoadsNothingWithoutBothSwitchAndName)
{
    // A name with its switch cleared, or a switch with an empty name: the pointer stays null.
    OvWorld world;
    auto* light = new OvLight;
    // Each resource has just one half of its condition: the projector material and the texture set
    // have a name but no switch, the texture has a switch but no name. Testing only one half would
    // start a load.
    light->projector = 0;
    light->projectorMaterialName = "Lights.Spot";
    light->textureSwitch = 1;
    light->textureSetSwitch = 0;
    light->textureSetNames[0] = "glow";
    world.AddActor(light);
    EXPECT_EQ(light->projectorMaterial, nullptr);
    EXPECT_EQ(light->texture, nullptr);
    for (OvTexture* member : light->textureSet)
        EXPECT_EQ(member, nullptr);
}

TEST_F(OvLightTest, DescribesItselfToTheWorldRenderer)
{
    OvWorld world;
    auto* light = new OvLight;
    // Without a fade-in the described intensity is the key's 0.5 times the factor 2, which is 1.
    light->fadeInTime = 0.0f;
    light->range = 40.0f;
    light->intensityFactor = 2.0f;
    OvLightKeyFrame key = Key(0.5f);
    key.diffuse[0] = 0.25f;
    light->AddKeyFrame(key);
    light->SetPosition(1.0f, 2.0f, 3.0f);
    world.AddActor(light);
    Step(world, *light, 0.1f);
    OvWorldRendererHost::LightInfo info;
    // Describe takes any actor and returns false if it is not a light, as for the plain actor
    // below. The info is meaningful only after true.
    ASSERT_TRUE(OvLight::Describe(*light, info));
    EXPECT_FLOAT_EQ(info.light.radius, 40.0f);
    EXPECT_FLOAT_EQ(info.light.centre.z, 3.0f);
    EXPECT_FLOAT_EQ(info.light.light.color[0], 0.25f);
    EXPECT_FLOAT_EQ(info.light.light.intensity, 1.0f);
    EXPECT_EQ(info.light.mode, 1);
    EXPECT_TRUE(info.on && info.dynamic);

    OvActor plain;
    EXPECT_FALSE(OvLight::Describe(plain, info));

    // The world renderer's host (the game's too) asks the light itself: a switched-off light gives
    // no lamp, and the range is the light's own, not a stand-in lamp's.
    OvWorldRendererHost host;
    ASSERT_TRUE(host.describeLight(*light, info));
    EXPECT_FLOAT_EQ(info.light.radius, 40.0f);
    // A disabled light is still described successfully and only info.on becomes false, so callers
    // have to check that flag as well as the return value.
    light->enabled = 0;
    ASSERT_TRUE(host.describeLight(*light, info));
    EXPECT_FALSE(info.on);
}
