// Particle systems: emission and its rate, the maximum, emitter hand-over, the alpha ramp, death,
// Kill, the once-per-frame tick inside Render, the records of every version and Load.

#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvFileSystem.h"
#include "Engine/foundation/OvRandom.h"
#include "Engine/foundation/OvTimer.h"
#include "Engine/render/OvMaterial.h"
#include "Engine/render/OvRenderDevice.h"
#include "Engine/render/OvWorldRenderer.h"
#include "Engine/world/OvNewParticleSystem.h"
#include "Engine/world/OvWorld.h"
#include "tests/Engine/world/WorldTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

using E = ParticleEmitterDesc;

class OvNewParticleSystemTest : public ::testing::Test
{
protected:
    // The fixed seed makes random choices repeatable. Render does not tick a system while
    // particlesEnabled is 0, so it is switched on here, and the transparent blend class is what
    // sends the draw items to the transparent list that one test reads.
    void SetUp() override
    {
        OvSeedRandom(1234);
        gRenderDevice.particlesEnabled = 1;
        material.blendClass = int32_t(BlendClass::Transparent);
    }
    // Clock, render device and renderer are shared by the whole process and outlive the fixture's
    // world and material, so they are put back after each test.
    void TearDown() override
    {
        OvTimer::Get().frameTimeF = 0.0f;
        gRenderDevice.particlesEnabled = 0;
        gWorldRenderer.BeginView(nullptr);
    }

    // A system in `world` with the fixture's material, its emitters replaced by `emitters`.
    OvNewParticleSystem* Add(std::initializer_list<ParticleEmitterDesc> emitters = {})
    {
        auto* system = new OvNewParticleSystem;
        for (const ParticleEmitterDesc& e : emitters)
            system->emitters.PushBack(e);
        // The emitters have to be in place before this call: set-up gives a system without
        // emitters a default one, and emitters added afterwards would come second to it.
        world.AddActor(system);
        system->material = &material;
        return system;
    }

    // One world frame of `seconds`: the clock moves on and the system is drawn (which ticks it).
    void Frame(OvNewParticleSystem& system, float seconds)
    {
        OvTimer::Get().frameTimeF = seconds;
        world.worldTime += seconds;
        // Render ticks a system once per frame number. Without this step a further call of Frame
        // would draw the particles but not move them on.
        ++world.frameCounter;
        system.Render();
    }

    OvWorld world;
    OvMaterial material;
};

// Starts from the default emitter and overwrites the given values by index. The three parts of a
// vector lie side by side, so kAcceleration + 1 is its y.
ParticleEmitterDesc Emitter(std::initializer_list<std::pair<int32_t, float>> values)
{
    ParticleEmitterDesc e;
    for (const auto& [index, value] : values)
        e[index] = value;
    return e;
}

}  // namespace

TEST_F(OvNewParticleSystemTest, DefaultEmitterSettlesAtAboutFiftyParticles)
{
    OvNewParticleSystem* system = Add();
    ASSERT_EQ(system->emitters.Count(), 1) << "set-up adds the default emitter";
    // 20 seconds are four lifetimes at the default times of 1 + 3 + 1 seconds, enough for births
    // and deaths to balance. The default rate of 10 a second over a life of 5 seconds gives about
    // 50.
    for (int i = 0; i < 20 * 30; ++i)
        Frame(*system, 1.0f / 30.0f);
    EXPECT_GE(system->particleCount, 45);
    EXPECT_LE(system->particleCount, 51);
    int32_t linked = 0;
    for (const OvParticleFields* p = system->FirstParticle(); p; p = p->next)
        ++linked;
    EXPECT_EQ(linked, system->particleCount);
}

TEST_F(OvNewParticleSystemTest, MaximumFillsInTheFirstTickAndIsNeverPassed)
{
    OvNewParticleSystem* system = Add();
    system->maximumParticles = 20;
    // The default rate would give a fraction of a particle in 1/60 second. A set maximum is
    // instead filled at once.
    Frame(*system, 1.0f / 60.0f);
    EXPECT_EQ(system->particleCount, 20);
    int32_t most = 0;
    // Ten seconds cover two lifetimes, so particles die and are replaced meanwhile. The highest
    // count must still be the maximum itself.
    for (int i = 0; i < 10 * 60; ++i)
    {
        Frame(*system, 1.0f / 60.0f);
        most = std::max(most, system->particleCount);
    }
    EXPECT_EQ(most, 20);
}

TEST_F(OvNewParticleSystemTest, EmitterHandsOverAfterItsDurationToOneThatStays)
{
    OvNewParticleSystem* system = Add({Emitter({{E::kDuration, 2.0f}}), Emitter({{E::kRate, 40.0f}})});
    const ParticleEmitterDesc* firstEmitter = &system->emitters.Front();
    const ParticleEmitterDesc* secondEmitter = &system->emitters.Back();
    float time = 0.0f;
    while (time < 1.9f)
    {
        Frame(*system, 0.1f);
        time += 0.1f;
        EXPECT_EQ(system->CurrentEmitter(), firstEmitter) << time;
    }
    // Three more frames reach about 2.2 seconds. The first emitter leaves 10 x 2 = 20 particles,
    // none old enough to die, and the second adds 0.2 x 40 = 8, so about 29 are expected, within
    // 2.5.
    for (int i = 0; i < 3; ++i)
        Frame(*system, 0.1f);
    EXPECT_EQ(system->CurrentEmitter(), secondEmitter);
    EXPECT_NEAR(system->particleCount, 20 + 0.2f * 40 + 1, 2.5f) << "the second emitter's rate";
    for (int i = 0; i < 100; ++i)
        Frame(*system, 0.1f);
    EXPECT_EQ(system->CurrentEmitter(), secondEmitter) << "duration 0 never hands over";
}

TEST_F(OvNewParticleSystemTest, SpawnDirectionTakesTheSpeedUnlessItIsTiny)
{
    struct Case
    {
        OvVector3 direction;
        float expectedLength;
    };
    // The direction is brought to length 1 and then to the speed: lengths 2 and 5 both come out as
    // 5, where a plain product would give 10 and 25. At 0.00005 or 0 there is no usable direction
    // to scale, and the vector is taken as it is.
    for (const Case& c : {Case{{0.0f, 2.0f, 0.0f}, 5.0f}, Case{{3.0f, 0.0f, 4.0f}, 5.0f}, Case{{0.00005f, 0.0f, 0.0f}, 0.00005f},
                          Case{{0.0f, 0.0f, 0.0f}, 0.0f}})
    {
        OvNewParticleSystem* system = Add();
        const ParticleEmitterDesc e = Emitter({{E::kDirection, c.direction.x}, {E::kDirection + 1, c.direction.y},
                                               {E::kDirection + 2, c.direction.z}, {E::kSpeed, 5.0f}});
        const OvParticleState* p = system->Spawn(e, 0.0f);
        EXPECT_NEAR(OvLength(p->velocity), c.expectedLength, c.expectedLength * 1e-4f) << c.direction.x;
    }
}

TEST_F(OvNewParticleSystemTest, SpawnMovesIntoWorldSpaceUnlessLocal)
{
    for (uint8_t local : {0, 1})
    {
        OvNewParticleSystem* system = Add();
        system->localSpace = local;
        system->SetPositionAndRotation(10.0f, 0.0f, 0.0f, OvMatrixRotationZ(kOvPi / 2));
        const ParticleEmitterDesc e = Emitter({{E::kAcceleration, 1.0f}});
        // Age 0 keeps motion out of the result, so what is compared is the bare conversion. In
        // local space the three vectors stay as the emitter gives them; the system's place and
        // turn are not worked in.
        const OvParticleState* p = system->Spawn(e, 0.0f);
        // The direction (0, 1, 0) turns to (-1, 0, 0) and the acceleration (1, 0, 0) to (0, 1, 0).
        const OvVector3 position = local ? OvVector3{} : OvVector3{10.0f, 0.0f, 0.0f};
        const OvVector3 velocity = local ? OvVector3{0.0f, 1.0f, 0.0f} : OvVector3{-1.0f, 0.0f, 0.0f};
        const OvVector3 acceleration = local ? OvVector3{1.0f, 0.0f, 0.0f} : OvVector3{0.0f, 1.0f, 0.0f};
        EXPECT_NEAR(OvDistance(p->position, position), 0.0f, 1e-4f) << int(local);
        EXPECT_NEAR(OvDistance(p->velocity, velocity), 0.0f, 1e-4f) << int(local);
        EXPECT_NEAR(OvDistance(p->acceleration, acceleration), 0.0f, 1e-4f) << int(local);
    }
}

TEST_F(OvNewParticleSystemTest, AlphaRampAndDeath)
{
    OvNewParticleSystem* system = Add();
    // Start alpha 0: 0 throughout the fade-in, so the first advance kills it.
    OvParticleState* invisible = system->Spawn(Emitter({{E::kStartColour + 3, 0.0f}}), 0.0f);
    EXPECT_FALSE(invisible->Advance(0.01f));

    OvParticleState* p = system->Spawn(E(), 0.0f);
    ASSERT_TRUE(p->Advance(0.5f));
    EXPECT_NEAR(p->colour[3], 0.5f, 1e-5f);
    struct Case
    {
        float age, alpha;
        bool alive;
    };
    // Default times: fade-in 1, hold 3, fade-out 1, end alpha 1.
    for (const Case& c : {Case{0.25f, 0.25f, true}, Case{2.0f, 1.0f, true}, Case{4.5f, 0.5f, true}, Case{5.0f, 0.0f, false}})
    {
        // AlphaAt takes the age as an argument, so the 0.5 seconds the particle has lived do not
        // matter. Age 4.5 is past fade-in and hold (1 + 3) and halfway through the fade-out, which
        // gives 0.5; at 5 the alpha is 0 and the particle no longer alive.
        bool alive = false;
        EXPECT_NEAR(p->AlphaAt(c.age, alive), c.alpha, 1e-5f) << c.age;
        EXPECT_EQ(alive, c.alive) << c.age;
    }

    // A spawn age is counted at once: position, size and rotation are those of that age.
    OvParticleState* aged = system->Spawn(Emitter({{E::kEndSize, 6.0f}, {E::kRotationSpeed, 2.0f},
                                                   {E::kAcceleration + 1, -2.0f}}), 1.0f);
    // Growing evenly from 1 to 6 over the life of 5 seconds, the size is 1 + 5 x 1/5 = 2 at age 1.
    // The rotation is 2 per second x 1 second.
    EXPECT_NEAR(aged->size, 2.0f, 1e-5f);
    EXPECT_NEAR(aged->rotation, 2.0f, 1e-5f);
    EXPECT_NEAR(aged->position.y, 0.0f, 1e-5f) << "1 x 1 - 2 x 1 / 2";
}

TEST_F(OvNewParticleSystemTest, KillEndsTheSystemWithItsLastParticle)
{
    OvNewParticleSystem* empty = Add();
    empty->Kill();
    // Kill marks the system and leaves the ending to the next tick, so callers must not expect
    // IsDead right after it.
    EXPECT_FALSE(empty->IsDead());
    Frame(*empty, 0.05f);
    EXPECT_TRUE(empty->IsDead()) << "no particle: dies in its next tick";
    EXPECT_EQ(empty->particleCount, 0) << "a stopping system emits nothing";

    // Both ways of emitting must stop: by rate, with 0 meaning no maximum, and by refilling up to
    // a maximum, where each death would otherwise bring a new particle and the system would not
    // end.
    for (int32_t maximum : {0, 20})
    {
        OvNewParticleSystem* system = Add();
        system->maximumParticles = maximum;
        for (int i = 0; i < 20; ++i)
            Frame(*system, 0.1f);
        ASSERT_GT(system->particleCount, 0);
        system->Kill();
        float time = 0.0f;
        while (!system->IsDead() && time < 10.0f)
        {
            Frame(*system, 0.1f);
            time += 0.1f;
        }
        EXPECT_TRUE(system->IsDead()) << maximum;
        EXPECT_EQ(system->particleCount, 0) << maximum;
        // Emission ran for 2 seconds before Kill, so even a particle from the first tick has about
        // 3 of its 5 seconds left.
        EXPECT_GT(time, 2.0f) << "the youngest particle lived out its life";
    }
}

TEST_F(OvNewParticleSystemTest, RenderTicksOncePerFrameAndOnlyWithSwitchAndMaterial)
{
    OvNewParticleSystem* system = Add();
    Frame(*system, 0.5f);
    const int32_t count = system->particleCount;
    ASSERT_GT(count, 0);
    const OvVector3 position = system->FirstParticle()->position;
    system->Render();  // a second pass of the same frame
    EXPECT_EQ(system->particleCount, count);
    EXPECT_EQ(system->FirstParticle()->position, position);
    EXPECT_EQ(gWorldRenderer.Heap(OvWorldRenderer::kTransparentList).Count(), 2) << "drawn in both passes";
    const OvDrawItem* item = gWorldRenderer.Heap(OvWorldRenderer::kTransparentList).At(0).item;
    ASSERT_NE(item->actor.particles, nullptr);
    EXPECT_EQ(item->actor.particles->count, count);
    EXPECT_EQ(item->actor.kind, ActorKind::kParticleSystem);

    // Variant 0 turns the switch off with the material in place, variant 1 turns it on and takes
    // the material away. Either lack alone has to stop the tick, though Frame has moved on both
    // clock and frame number.
    for (int variant = 0; variant < 2; ++variant)
    {
        gRenderDevice.particlesEnabled = variant == 0 ? 0 : 1;
        system->material = variant == 0 ? &material : nullptr;
        Frame(*system, 0.5f);
        EXPECT_EQ(system->particleCount, count) << variant;
        EXPECT_EQ(system->FirstParticle()->position, position) << variant;
    }
}

TEST_F(OvNewParticleSystemTest, UpdateRestartsEmissionWhenItBecomesActive)
{
    OvNewParticleSystem* system = Add({Emitter({{E::kDuration, 1.0f}}), E()});
    system->active = 0;
    // Lets the system take note of being inactive; the later call can then see the change to
    // active, and it is this change that restarts emission.
    system->Update();
    for (int i = 0; i < 5; ++i)
        Frame(*system, 0.3f);
    EXPECT_EQ(system->particleCount, 0) << "inactive systems emit nothing";
    system->emissionClock = 0.7f;
    system->active = 1;
    system->Update();
    EXPECT_EQ(system->emissionClock, 0.0f);
    EXPECT_EQ(system->CurrentEmitter(), &system->emitters.Front());
    EXPECT_EQ(system->GetDescription().Text(), std::string("#") + std::to_string(system->id) + " [0]");
    system->active = 0;
    EXPECT_NE(std::string(system->GetDescription().Text()).find("[0] INACTIVE"), std::string::npos);
}

TEST_F(OvNewParticleSystemTest, CopyToTakesEverySettingAndEmitter)
{
    OvNewParticleSystem* source = Add({Emitter({{E::kRate, 3.0f}}), Emitter({{E::kSpeed, 9.0f}})});
    source->materialName = "Materials.Trails.Tuber";
    source->boundingRadiusSetting = 40.0f;
    source->flag1 = 1;
    source->localSpace = 1;
    source->maximumParticles = 7;
    source->value2 = 5;
    source->mapFlag = 1;
    OvNewParticleSystem copy;
    // The copy starts with an emitter of its own, so the count of 2 below shows that its list is
    // replaced and not added to.
    copy.emitters.PushBack(E());
    source->CopyTo(copy);
    EXPECT_EQ(copy.materialName, source->materialName);
    EXPECT_EQ(copy.boundingRadiusSetting, 40.0f);
    EXPECT_EQ(copy.flag1, 1);
    EXPECT_EQ(copy.localSpace, 1);
    EXPECT_EQ(copy.maximumParticles, 7);
    EXPECT_EQ(copy.value2, 5);
    EXPECT_EQ(copy.mapFlag, 1);
    EXPECT_EQ(copy.material, &material);
    ASSERT_EQ(copy.emitters.Count(), 2);
    EXPECT_EQ(copy.emitters.Front()[E::kRate], 3.0f);
    EXPECT_EQ(copy.emitters.Back()[E::kSpeed], 9.0f);
    // The current emitter has to point into the copy's own list. A pointer taken over from the
    // source would be left dangling once the source is gone.
    EXPECT_EQ(copy.CurrentEmitter(), &copy.emitters.Front());
}

// ---- Records -----------------------------------------------------------------------------------

namespace {

// Version 3 holds 15 + 3 + 2 + 3 + 16 = 39 floats, which land in the values in this order: 15 to
// 17 are the spread and 20 to 22 the acceleration. Older versions store one or both of these in
// another form, so the record's length differs by version. The sign of the version makes no
// difference.
RecordBytes EmitterRecord(int32_t version, float fill)
{
    RecordBytes r;
    r.I32(version).Floats(15, fill);
    if (version == 1 || version == -1)
        r.F32(7.0f);
    else
        r.F32(7.0f).F32(8.0f).F32(9.0f);
    r.F32(fill).F32(fill);
    if (std::abs(version) >= 3)
        r.F32(1.0f).F32(2.0f).F32(3.0f);
    else
        r.F32(1.0f).F32(2.0f).F32(3.0f).F32(0.5f);  // direction and strength
    return r.Floats(16, fill);
}

// `emitterCount` is stored; at most `written` emitter records follow.
RecordBytes SystemRecord(int32_t version, int32_t emitterCount, int32_t written = 1 << 30)
{
    RecordBytes r;
    r.I32(version).F32(300.0f).Str("Materials.Generic.Glow").U8(1).U8(0);
    // The maximum comes with version 2 and value2 with version 3; reading an older record leaves 0
    // for what it lacks.
    if (std::abs(version) >= 2)
        r.I32(12);
    if (std::abs(version) >= 3)
        r.I32(4);
    r.I32(emitterCount);
    for (int32_t i = 0; i < std::min(emitterCount, written); ++i)
        r.Append(EmitterRecord(3, float(i + 1)));
    return r;
}

}  // namespace

TEST(ParticleEmitterRecord, OlderVersionsSpreadAndAccelerationForms)
{
    struct Case
    {
        int32_t version;
        float spread[3];
        float acceleration[3];
    };
    for (const Case& c : {Case{1, {7, 7, 7}, {0.5f, 1.0f, 1.5f}}, Case{-1, {7, 7, 7}, {0.5f, 1.0f, 1.5f}},
                          Case{2, {7, 8, 9}, {0.5f, 1.0f, 1.5f}}, Case{3, {7, 8, 9}, {1, 2, 3}},
                          Case{-3, {7, 8, 9}, {1, 2, 3}}})
    {
        ScratchFile file;
        OvFileStream stream;
        RecordBytes record = EmitterRecord(c.version, 4.0f);
        record.I32(0x5A5A);  // what follows the record
        ASSERT_TRUE(file.OpenWith(stream, record));
        ParticleEmitterDesc e;
        ASSERT_TRUE(e.Read(stream)) << c.version;
        for (int32_t i = 0; i < 3; ++i)
        {
            EXPECT_EQ(e[E::kDirectionSpread + i], c.spread[i]) << c.version;
            EXPECT_EQ(e[E::kAcceleration + i], c.acceleration[i]) << c.version;
        }
        // Values 14 and 18 sit right beside the spread and 38 is the last one. A part read in the
        // wrong width would push a neighbour's number into them.
        EXPECT_EQ(e[14], 4.0f);
        EXPECT_EQ(e[18], 4.0f);
        EXPECT_EQ(e[38], 4.0f);
        EXPECT_EQ(stream.ReadInt32(), 0x5A5A) << "the record ends where it should";
    }
}

TEST(ParticleEmitterRecord, RoundTripAndCutShort)
{
    ParticleEmitterDesc written;
    // A different value at each index, so two swapped ones cannot pass; multiples of 0.5 in this
    // range are exact in a float, so plain equality will do.
    for (int32_t i = 0; i < E::kValueCount; ++i)
        written[i] = float(i) * 0.5f;
    ScratchFile file;
    {
        OvFileStream out;
        ASSERT_TRUE(out.OpenWrite(file.Path()));
        written.Write(out);
    }
    OvFileStream in;
    ASSERT_TRUE(in.OpenRead(file.Path()));
    ParticleEmitterDesc read;
    ASSERT_TRUE(read.Read(in));
    EXPECT_TRUE(std::equal(read.values, read.values + E::kValueCount, written.values));

    RecordBytes cut = EmitterRecord(3, 2.0f);
    // Three bytes less break just the last of the 39 floats. Everything before it can be read, and
    // still nothing of it may reach the emitter.
    cut.bytes.resize(cut.bytes.size() - 3);
    OvFileStream shortStream;
    ScratchFile shortFile;
    ASSERT_TRUE(shortFile.OpenWith(shortStream, cut));
    ParticleEmitterDesc untouched;
    EXPECT_FALSE(untouched.Read(shortStream));
    EXPECT_EQ(untouched[E::kRate], 10.0f) << "kept its values";
}

TEST_F(OvNewParticleSystemTest, SystemRecordVersionsAndRefusals)
{
    struct Case
    {
        int32_t version;
        int32_t maximum, value2;
    };
    for (const Case& c : {Case{1, 0, 0}, Case{2, 12, 0}, Case{3, 12, 4}, Case{-3, 12, 4}})
    {
        ScratchFile file;
        OvFileStream stream;
        ASSERT_TRUE(file.OpenWith(stream, SystemRecord(c.version, 2)));
        OvNewParticleSystem system;
        system.emitters.PushBack(E());
        ASSERT_TRUE(system.ReadSystemRecord(stream)) << c.version;
        EXPECT_EQ(system.boundingRadiusSetting, 300.0f);
        EXPECT_STREQ(system.materialName.Text(), "Materials.Generic.Glow");
        EXPECT_EQ(system.flag1, 1);
        EXPECT_EQ(system.maximumParticles, c.maximum) << c.version;
        EXPECT_EQ(system.value2, c.value2) << c.version;
        ASSERT_EQ(system.emitters.Count(), 2) << "replaced, not added to";
        EXPECT_EQ(system.emitters.Back()[0], 2.0f);
    }

    struct Refusal
    {
        const char* what;
        RecordBytes bytes;
    };
    RecordBytes cut = SystemRecord(3, 2);
    cut.bytes.resize(cut.bytes.size() - 10);
    for (const Refusal& r : {Refusal{"negative count", SystemRecord(3, -1)}, Refusal{"huge count", SystemRecord(3, 2000000000, 2)},
                             Refusal{"cut short", cut}})
    {
        ScratchFile file;
        OvFileStream stream;
        ASSERT_TRUE(file.OpenWith(stream, r.bytes));
        OvNewParticleSystem system;
        // The records hold 12 as maximum, ahead of the part that fails. The 99 staying shows that
        // settings are taken over only when the whole record was read.
        system.maximumParticles = 99;
        OvDebugTraceCapture capture;
        EXPECT_FALSE(system.ReadSystemRecord(stream)) << r.what;
        EXPECT_FALSE(capture.Traces().empty()) << r.what;
        EXPECT_EQ(system.maximumParticles, 99) << r.what;
        EXPECT_EQ(system.emitters.Count(), 0) << r.what;
    }
}

TEST_F(OvNewParticleSystemTest, ActorRecordRoundTripThroughTheWorld)
{
    OvNewParticleSystem written;
    written.SetPosition(1.0f, 2.0f, 3.0f);
    written.maximumParticles = 30;
    written.materialName = "Materials.Generic.Glow";
    written.emitters.PushBack(Emitter({{E::kRate, 25.0f}}));
    ScratchFile file;
    {
        OvFileStream out;
        ASSERT_TRUE(out.OpenWrite(file.Path()));
        written.Serialize(out);
    }
    OvFileStream in;
    ASSERT_TRUE(in.OpenRead(file.Path()));
    // The kind is passed in and is not in the stream: Serialize writes just the record, and in a
    // map the kind stands in front of it.
    ASSERT_TRUE(world.ReadActor(in, ActorKind::kParticleSystem));
    OvNewParticleSystem* read = nullptr;
    for (const auto& entry : world.AllActors())
        read = dynamic_cast<OvNewParticleSystem*>(entry.value);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->mapFlag, 1) << "the world marks map systems";
    EXPECT_EQ(read->maximumParticles, 30);
    ASSERT_EQ(read->emitters.Count(), 1);
    EXPECT_EQ(read->emitters.Front()[E::kRate], 25.0f);
    EXPECT_EQ(read->GetWorldPosition(), (OvVector3{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(read->boundingRadius, 2000.0f) << "the radius override of the set-up";
}

TEST_F(OvNewParticleSystemTest, LoadReadsAResourceOrKeepsTheSettings)
{
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("korv-particles-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    OvFileSystem files(OvString(root.string().c_str()));
    // The bad record is complete, with all 5000 emitters written, so it is the count itself that
    // Load refuses and not a lack of data.
    for (const auto& [name, record] : {std::pair{"Assets.Tests.Good", SystemRecord(3, 2)},
                                       std::pair{"Assets.Tests.Bad", SystemRecord(3, 5000)}})
    {
        ASSERT_TRUE(files.OpenWrite(name, ResourceType::Particles, true));
        files.Stream().WriteBytes(record.bytes.data(), int32_t(record.bytes.size()));
        ASSERT_TRUE(files.CloseWrite());
    }

    OvNewParticleSystem* system = Add();
    system->name = "before";
    system->maximumParticles = 99;
    OvDebugTraceCapture capture;
    for (const char* failing : {"Assets.Tests.Missing", "Assets.Tests.Bad"})
    {
        EXPECT_FALSE(system->Load(files, failing)) << failing;
        EXPECT_STREQ(system->name.Text(), "before") << failing;
        EXPECT_EQ(system->maximumParticles, 99) << failing;
        EXPECT_EQ(system->emitters.Count(), 1) << failing;
    }
    ASSERT_TRUE(system->Load(files, "Assets.Tests.Good"));
    EXPECT_STREQ(system->name.Text(), "Assets.Tests.Good");
    EXPECT_EQ(system->maximumParticles, 12);
    EXPECT_EQ(system->emitters.Count(), 2);
    // The live radius follows the setting in the loaded record.
    EXPECT_EQ(system->boundingRadius, 300.0f);
    std::error_code error;
    std::filesystem::remove_all(root, error);
}

TEST_F(OvNewParticleSystemTest, StoredRatesBeyondReasonStopAtTheLimit)
{
    OvNewParticleSystem* system = Add({Emitter({{E::kRate, 1.0e9f}})});
    // At this rate 0.1 seconds ask for 100 million particles in one tick; the limit has to hold
    // inside the tick, not just between frames.
    Frame(*system, 0.1f);
    EXPECT_EQ(system->particleCount, OvNewParticleSystem::kParticleLimit);
    OvNewParticleSystem* full = Add({Emitter({{E::kHold, 1.0e6f}})});  // none dies of age
    // A set maximum is filled in the first tick, which here would mean two billion particles. The
    // limit wins over the setting.
    full->maximumParticles = 2000000000;
    Frame(*full, 0.1f);
    EXPECT_EQ(full->particleCount, OvNewParticleSystem::kParticleLimit);
}
