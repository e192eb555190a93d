/*
 * Turns emitter descriptions into live particles and submits them as one draw item. Render drives
 * the work: it calls Tick, which emits by clock, tops up to the maximum, then advances the
 * particles and releases the dead ones. Spawn and Release keep the linked list, its two ends and
 * particleCount in step. Settings arrive through ReadSystemRecord, from a map record or a
 * resource, and SetUp then resolves the material and restarts the clocks. `current` points into
 * the emitter list, so code that refills the list must set it again.
 */
#include "Engine/world/OvNewParticleSystem.h"

#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvFileStream.h"
#include "Engine/foundation/OvRandom.h"
#include "Engine/foundation/OvTimer.h"
#include "Engine/foundation/OvVirtualFileSystem.h"
#include "Engine/render/OvMaterial.h"
#include "Engine/render/OvRenderDevice.h"
#include "Engine/render/OvWorldRenderer.h"
#include "Engine/world/OvRecordInput.h"
#include "Engine/world/OvWorld.h"

#include <cmath>
#include <cstdlib>

bool OvNewParticleSystem::s_DebugMaterial = false;

namespace {

using E = ParticleEmitterDesc;

// Directions shorter than this are left unnormalised, which keeps Spawn from dividing by a length
// near zero.
constexpr float kMinimumDirection = 0.0001f;
constexpr float kDeadAlpha = 0.0001f;

int32_t AbsoluteVersion(int32_t version)
{
    // INT32_MIN has no positive int32_t counterpart, so passing it to std::abs would overflow.
    return version == INT32_MIN ? INT32_MAX : std::abs(version);
}

float Slope(float rise, float time)
{
    // A phase without length gets a flat slope instead of a division by zero.
    return time > 0.0f ? rise / time : 0.0f;
}

OvVector3 SpreadVector(const ParticleEmitterDesc& e, int32_t base, int32_t spread)
{
    // The three components vary independently. A zero spread leaves its component exactly at the
    // base but still uses up one random value.
    const float x = OvParticleSpread(e[base], e[spread]);
    const float y = OvParticleSpread(e[base + 1], e[spread + 1]);
    const float z = OvParticleSpread(e[base + 2], e[spread + 2]);
    return {x, y, z};
}

}  // namespace

float OvParticleSpread(float base, float spread)
{
    // The spread is the full width of the range, centred on the base: base 10 and spread 4 give
    // values from 8 to 12.
    const float r = static_cast<float>(OvRandom()) / static_cast<float>(kOvRandomMax);
    return base + (r - 0.5f) * spread;
}

// ---- Emitter record ----------------------------------------------------------------------------

void ParticleEmitterDesc::Write(OvFileStream& stream) const
{
    // The version goes first because Read picks the layout from it. The values follow in array
    // order, so the Index constants are also the file layout.
    stream.WriteInt32(kRecordVersion);
    for (float value : values)
        stream.WriteFloat(value);
}

bool ParticleEmitterDesc::Read(OvFileStream& stream)
{
    OvRecordInput in(stream);
    const int32_t v = AbsoluteVersion(in.Int32());
    // Values are gathered here and copied to the member at the end, so a record that breaks off
    // leaves the description unchanged.
    float read[kValueCount];
    for (int32_t i = 0; i <= 14; ++i)
        read[i] = in.Float();
    read[15] = in.Float();
    if (v < 2)
        read[16] = read[17] = read[15];  // one spread for all three axes
    else
    {
        read[16] = in.Float();
        read[17] = in.Float();
    }
    read[18] = in.Float();
    read[19] = in.Float();
    if (v >= 3)
        for (int32_t i = 20; i <= 22; ++i)
            read[i] = in.Float();
    else
    {
        // A direction and its strength.
        const float a = in.Float(), b = in.Float(), c = in.Float(), d = in.Float();
        // Folds the older form into one vector: direction (0, 1, 0) with strength 5 becomes
        // acceleration (0, 5, 0).
        read[20] = a * d;
        read[21] = b * d;
        read[22] = c * d;
    }
    for (int32_t i = 23; i < kValueCount; ++i)
        read[i] = in.Float();
    if (!in.Ok())
        return false;
    std::copy(read, read + kValueCount, values);
    return true;
}

// ---- Particles ---------------------------------------------------------------------------------

void OvParticleState::Derive()
{
    // Needs the spawn values and the age to be set already. Fade-in 1, hold 3 and fade-out 1 give
    // a life of 5 and a hold that ends at age 4.
    life = fadeIn + hold + fadeOut;
    // A particle without life gets a zero inverse, which makes its size and colour rates zero too.
    inverseLife = life != 0.0f ? 1.0f / life : 0.0f;
    holdEnd = fadeIn + hold;
    // The closed form p + v*t + a*t*t/2, so a particle that starts with some age is already that
    // far along its path.
    position = spawnPosition + (spawnVelocity + acceleration * (age * 0.5f)) * age;
    velocity = spawnVelocity;
    rotation = startRotation + rotationSpeed * age;
    sizeRate = (endSize - startSize) * inverseLife;
    size = startSize + sizeRate * age;
    for (int32_t c = 0; c < 4; ++c)
    {
        colour[c] = startColour[c];
        colourRate[c] = (endColour[c] - startColour[c]) * inverseLife;
    }
    const float startAlpha = startColour[3], endAlpha = endColour[3];
    // The ramp is three straight lines over the age. With alpha 1 to 0.5 and phases 1, 2, 1, the
    // hold line is -0.25 * age + 1.25, which is 1 at age 1 and 0.5 at age 3. The fall line is -0.5
    // * age + 2 and reaches 0 at age 4.
    riseSlope = Slope(startAlpha, fadeIn);
    holdSlope = Slope(endAlpha - startAlpha, hold);
    holdOffset = startAlpha - holdSlope * fadeIn;
    fallSlope = Slope(-endAlpha, fadeOut);
    fallOffset = endAlpha - fallSlope * holdEnd;
}

float OvParticleState::AlphaAt(float atAge, bool& alive) const
{
    alive = true;
    // The phases are tested in order and each excludes its end, so a phase of zero length is
    // skipped and an age equal to the life counts as dead.
    if (atAge < fadeIn)
        return riseSlope * atAge;
    if (atAge < holdEnd)
        return holdSlope * atAge + holdOffset;
    if (atAge < life)
        return fallSlope * atAge + fallOffset;
    alive = false;
    return 0.0f;
}

bool OvParticleState::Advance(float frameTime)
{
    age += frameTime;
    bool alive = true;
    const float alpha = AlphaAt(age, alive);
    // The negated comparison also ends a particle whose alpha is not a number.
    if (!alive || !(alpha > kDeadAlpha))
        return false;
    // Alpha is taken straight from the ramp, while the other three channels are stepped by their
    // rates; that is why the loop stops at 3.
    colour[3] = alpha;
    for (int32_t c = 0; c < 3; ++c)
        colour[c] += colourRate[c] * frameTime;
    // Velocity is stepped before position, so the move already uses this frame's acceleration.
    velocity += acceleration * frameTime;
    position += velocity * frameTime;
    rotation += rotationSpeed * frameTime;
    size += sizeRate * frameTime;
    return true;
}

// ---- System ------------------------------------------------------------------------------------

OvNewParticleSystem::OvNewParticleSystem()
{
    kind = ActorKind::kParticleSystem;
    modelOverrideName = "MapEditor.Geometry.ParticleSys";
}

OvNewParticleSystem::~OvNewParticleSystem()
{
    ClearParticles();
}

void OvNewParticleSystem::Kill()
{
    // Just a mark. Tick stops emitting, lets the remaining particles run out and then calls
    // OvActor::Kill, so the system has to go on being ticked to end.
    stopping = 1;
}

OvString OvNewParticleSystem::GetDescription() const
{
    OvString text = OvActor::GetDescription();
    text.Append(OvString(" ["));
    text.AppendNumber(static_cast<uint32_t>(particleCount), 1, 10, false);
    text.Append(OvString("]"));
    if (!active)
        text.Append(OvString(" INACTIVE"));
    return text;
}

void OvNewParticleSystem::Update()
{
    // Reacts to the change from inactive to active, not to the state itself. Particles still alive
    // from before are kept.
    if (active && !wasActive)
        RestartEmission();
    wasActive = active;
    OvActor::Update();
}

void OvNewParticleSystem::RestartEmission()
{
    emissionClock = 0.0f;
    emitterClock = 0.0f;
    current = emitters.IsEmpty() ? nullptr : &emitters.Front();
}

void OvNewParticleSystem::Serialize(OvFileStream& stream) const
{
    OvActor::Serialize(stream);
    WriteSystemRecord(stream);
}

bool OvNewParticleSystem::Deserialize(OvFileStream& stream)
{
    // The actor's part comes before the system record, in the order Serialize writes them.
    if (!OvActor::Deserialize(stream) || !ReadSystemRecord(stream))
        return false;
    renderFlagB = 0;
    renderFlagC = 0;
    // The material name may have changed, so the pointer is dropped. Render draws nothing until
    // SetUp has looked the material up again.
    material = nullptr;
    // The world's map readers mark what they read before the record.
    if (fromMap)
        mapFlag = 1;
    return true;
}

void OvNewParticleSystem::WriteSystemRecord(OvFileStream& stream) const
{
    // The order of these fields is the file format; ReadSystemRecord must read them in the same
    // order.
    stream.WriteInt32(kRecordVersion);
    stream.WriteFloat(boundingRadiusSetting);
    stream.WriteString(materialName);
    stream.WriteU8(flag1);
    stream.WriteU8(localSpace);
    stream.WriteInt32(maximumParticles);
    stream.WriteInt32(value2);
    stream.WriteInt32(emitters.Count());
    for (const ParticleEmitterDesc& emitter : const_cast<OvList<ParticleEmitterDesc>&>(emitters))
        emitter.Write(stream);
}

bool OvNewParticleSystem::ReadSystemRecord(OvFileStream& stream)
{
    OvRecordInput in(stream);
    const int32_t v = AbsoluteVersion(in.Int32());
    const float radius = in.Float();
    const OvString name = in.String();
    const uint8_t readFlag1 = in.U8();
    const uint8_t readLocal = in.U8();
    // Version 1 has neither of these two fields and version 2 has just the first. A missing
    // maximum becomes 0, which means unlimited.
    const int32_t readMaximum = v >= 2 ? in.Int32() : 0;
    const int32_t readValue2 = v >= 3 ? in.Int32() : 0;
    const int32_t count = in.Int32();
    if (!in.Ok())
    {
        OvDebugTrace("Particle system record cut short\n");
        return false;
    }
    // The count is checked before it sizes the vector, so a damaged record cannot ask for a huge
    // or negative allocation.
    if (count < 0 || count > kEmitterLimit)
    {
        OvDebugTrace("Particle system record with %d emitters refused\n", count);
        return false;
    }
    // Read every emitter before anything changes, so a cut-short record leaves the system as it was.
    std::vector<ParticleEmitterDesc> read(static_cast<size_t>(count));
    for (ParticleEmitterDesc& emitter : read)
        if (!emitter.Read(stream))
        {
            OvDebugTrace("Particle emitter record cut short\n");
            return false;
        }
    boundingRadiusSetting = radius;
    materialName = name;
    flag1 = readFlag1;
    localSpace = readLocal;
    maximumParticles = readMaximum;
    value2 = readValue2;
    // Recycling the list takes away the element `current` points at, hence the new assignment
    // below. The clocks are not touched here; SetUp resets them.
    emitters.RecycleAll();
    for (const ParticleEmitterDesc& emitter : read)
        emitters.PushBack(emitter);
    current = emitters.IsEmpty() ? nullptr : &emitters.Front();
    return true;
}

void OvNewParticleSystem::Initialize()
{
    modelFlag = 0;
    staticBody = 1;
    physicModel.physicsType = OvPhysicModel::kNone;
    shadowFlag1 = 1;
    shadowFlag2 = 1;
    // SetUp runs after the base initialisation, so the bounding radius it sets is the one that
    // stays.
    OvActor::Initialize();
    SetUp();
}

void OvNewParticleSystem::SetUp()
{
    // Falls back from the named material to the default particle material and then to the general
    // default. If all are null, Render skips the system.
    material = gMaterialManager.GetMaterial(materialName, false, false);
    if (!material)
        material = gMaterialManager.defaultParticleSystem ? gMaterialManager.defaultParticleSystem
                                                           : gMaterialManager.defaultMaterial;
    // Guarantees one emitter, so RestartEmission leaves `current` non-null.
    if (emitters.IsEmpty())
        emitters.PushBack(ParticleEmitterDesc());
    radiusOverride = boundingRadiusSetting;
    boundingRadius = boundingRadiusSetting;
    RestartEmission();
}

void OvNewParticleSystem::CopyTo(OvActor& other) const
{
    OvActor::CopyTo(other);
    // A target of another class gets just the base actor's part.
    auto* system = dynamic_cast<OvNewParticleSystem*>(&other);
    if (!system)
        return;
    system->materialName = materialName;
    system->boundingRadiusSetting = boundingRadiusSetting;
    system->flag1 = flag1;
    system->localSpace = localSpace;
    system->maximumParticles = maximumParticles;
    system->value2 = value2;
    system->mapFlag = mapFlag;
    // Settings are copied, live particles and clocks are not. `current` must point into the
    // target's own list, not into this one.
    system->emitters.RecycleAll();
    for (const ParticleEmitterDesc& emitter : const_cast<OvList<ParticleEmitterDesc>&>(emitters))
        system->emitters.PushBack(emitter);
    system->current = system->emitters.IsEmpty() ? nullptr : &system->emitters.Front();
    system->material = material;
}

bool OvNewParticleSystem::Load(OvVirtualFileSystem& fileSystem, const OvString& resourceName)
{
    if (!fileSystem.OpenRead(resourceName, ResourceType::Particles))
    {
        OvDebugTrace("MISSING PARTICLES: %s\n", resourceName.Text());
        return false;
    }
    const bool read = ReadSystemRecord(fileSystem.Stream());
    // Closed before the result is tested, so the failing path does not leave the resource open.
    fileSystem.CloseRead();
    if (!read)
    {
        OvDebugTrace("Particles %s cannot be read; the system keeps its settings\n", resourceName.Text());
        return false;
    }
    name = resourceName;
    SetUp();
    return true;
}

// ---- Tick --------------------------------------------------------------------------------------

bool OvNewParticleSystem::HasRoom() const
{
    // The hard limit applies whatever the maximum says. A maximum of 50 stops at 50 particles, a
    // maximum of 0 at kParticleLimit.
    if (particleCount >= kParticleLimit)
        return false;
    return maximumParticles <= 0 || particleCount < maximumParticles;
}

void OvNewParticleSystem::AdvanceEmitter()
{
    // Each hand-over takes the emitter's duration off its clock; the last emitter is followed by
    // the first.
    while (current && (*current)[E::kDuration] > 0.0f && emitterClock >= (*current)[E::kDuration])
    {
        // With durations 2 and 3 and a clock of 5.5, the first pass leaves 3.5 and the second 0.5,
        // so the first emitter is current again, half a second in. An emitter with a duration of 0
        // or less ends the loop.
        emitterClock -= (*current)[E::kDuration];
        ParticleEmitterDesc* next = &emitters.Front();
        for (auto it = emitters.begin(); it != emitters.end(); ++it)
            if (&*it == current)
            {
                if (++it != emitters.end())
                    next = &*it;
                break;
            }
        current = next;
    }
}

void OvNewParticleSystem::Emit(float frameTime)
{
    // The clock holds emission time still owed, including what was left over from earlier frames.
    emissionClock += frameTime;
    while (emissionClock > 0.0f && HasRoom())
    {
        // The rate is drawn once per pass, so the particles of one pass share their interval and
        // the next pass draws again.
        const float rate = OvParticleSpread((*current)[E::kRate], (*current)[E::kRate + 1]);
        if (!(rate > 0.0f))
            break;
        const float interval = 1.0f / rate;
        while (emissionClock >= interval && HasRoom() &&
               (!((*current)[E::kDuration] > 0.0f) || emitterClock < (*current)[E::kDuration]))
        {
            // At rate 10 a clock of 0.25 spawns particles aged 0.15 and 0.05 and keeps 0.05 for
            // the next frame. Using the remainder as the age spaces them along their path instead
            // of stacking them at the emitter.
            emissionClock -= interval;
            Spawn(*current, emissionClock);
            // The emitter clock moves by emission intervals, not by frame time, so a hand-over
            // falls between two particles.
            emitterClock += interval;
        }
        AdvanceEmitter();
        // Another pass is worth it just when more than one interval is still owed, for example
        // after a hand-over in mid-frame.
        if (!(emissionClock > interval))
            break;
    }
    if (particleCount >= kParticleLimit && emissionClock > 0.0f)
        emissionClock = 0.0f;  // time owed beyond the limit is dropped, not saved up
}

void OvNewParticleSystem::FillToMaximum()
{
    // Without a maximum there is no number to fill up to.
    if (maximumParticles <= 0 || particleCount >= maximumParticles)
        return;
    const float rate = OvParticleSpread((*current)[E::kRate], (*current)[E::kRate + 1]);
    if (!(rate > 0.0f))
        return;
    const float step = 1.0f / rate;
    // Ages grow by one interval per particle, as if they had been emitted earlier: at rate 10 from
    // a clock of 0.05 they are 0.05, 0.15, 0.25. The clocks are not charged for these particles.
    float age = emissionClock;
    while (HasRoom())
    {
        Spawn(*current, age);
        age += step;
    }
}

void OvNewParticleSystem::Tick()
{
    // Outside a world there is no shared frame counter, so each call counts as a new frame.
    const uint64_t frame = world ? world->frameCounter : ++standaloneFrame;
    if (frame == lastTickFrame || emitters.IsEmpty())
        return;
    if (!current)
        current = &emitters.Front();
    const float frameTime = OvTimer::Get().frameTimeF;
    // A stopping system fills up no more either: otherwise a system with a maximum never ends.
    if (active && !stopping)
    {
        Emit(frameTime);
        FillToMaximum();
    }
    for (OvParticleState* particle = first; particle;)
    {
        // Read before Advance, because Release deletes the particle and its link with it.
        OvParticleState* next = static_cast<OvParticleState*>(particle->next);
        if (!particle->Advance(frameTime))
            Release(particle);
        particle = next;
    }
    // Checked after the particles have moved, so the system ends in the same tick as its last
    // particle.
    if (stopping && particleCount == 0)
        OvActor::Kill();
    lastTickFrame = frame;
}

OvParticleState* OvNewParticleSystem::Spawn(const ParticleEmitterDesc& e, float age)
{
    OvParticleState* p = new OvParticle;
    p->system = this;
    p->age = age;
    p->fadeIn = OvParticleSpread(e[E::kFadeIn], e[E::kFadeIn + 1]);
    p->hold = OvParticleSpread(e[E::kHold], e[E::kHold + 1]);
    p->fadeOut = OvParticleSpread(e[E::kFadeOut], e[E::kFadeOut + 1]);

    const OvMatrix& matrix = GetWorldMatrix();
    OvVector3 box;
    box.x = OvParticleSpread(0.0f, e[E::kSpawnBox]);
    box.y = OvParticleSpread(0.0f, e[E::kSpawnBox + 1]);
    box.z = OvParticleSpread(0.0f, e[E::kSpawnBox + 2]);
    // Local particles stay in the system's space and follow it. The others are placed in the world
    // once and stay behind when the system moves.
    p->spawnPosition = localSpace ? box : OvTransformCoord(box, matrix);

    OvVector3 direction = SpreadVector(e, E::kDirection, E::kDirectionSpread);
    if (!localSpace)
        direction = OvTransformNormal(direction, matrix);
    const float speed = OvParticleSpread(e[E::kSpeed], e[E::kSpeed + 1]);
    const float length = OvLength(direction);
    // Direction (0, 2, 0) with speed 3 is scaled by 1.5 to (0, 3, 0). Normalising after the
    // transform keeps a scaled matrix from changing the speed.
    if (length >= kMinimumDirection)
        direction = direction * (speed / length);
    p->spawnVelocity = direction;

    const OvVector3 acceleration{e[E::kAcceleration], e[E::kAcceleration + 1], e[E::kAcceleration + 2]};
    p->acceleration = localSpace ? acceleration : OvTransformNormal(acceleration, matrix);
    p->startRotation = OvParticleSpread(e[E::kRotation], e[E::kRotation + 1]);
    p->rotationSpeed = OvParticleSpread(e[E::kRotationSpeed], e[E::kRotationSpeed + 1]);
    p->startSize = OvParticleSpread(e[E::kStartSize], e[E::kStartSize + 1]);
    p->endSize = OvParticleSpread(e[E::kEndSize], e[E::kEndSize + 1]);
    for (int32_t c = 0; c < 4; ++c)
    {
        p->startColour[c] = e[E::kStartColour + c];
        p->endColour[c] = e[E::kEndColour + c];
    }
    // Has to come after all the spawn values above, since it works out the current values, rates
    // and ramp from them.
    p->Derive();

    p->next = nullptr;
    p->previous = last;
    if (last)
        last->next = p;
    else
        first = p;
    last = p;
    ++particleCount;
    return p;
}

void OvNewParticleSystem::Release(OvParticleState* particle)
{
    // Unlinks the particle and moves `first` or `last` when it was at an end; releasing the only
    // particle makes both null. The caller must not use the pointer afterwards.
    auto* next = static_cast<OvParticleState*>(particle->next);
    if (particle->previous)
        particle->previous->next = next;
    else
        first = next;
    if (next)
        next->previous = particle->previous;
    else
        last = particle->previous;
    --particleCount;
    // Deleted as the type Spawn allocated, so the block goes back to the particle pool.
    delete static_cast<OvParticle*>(particle);
}

void OvNewParticleSystem::ClearParticles()
{
    // Release moves `first` on to the next particle, which ends the loop.
    while (first)
        Release(first);
}

// ---- Drawing -----------------------------------------------------------------------------------

void OvNewParticleSystem::Render()
{
    // Returning before Tick means a system also stands still while particles are switched off.
    if (!gRenderDevice.particlesEnabled || !material)
        return;
    Tick();
    // Tick may just have killed the system or released its last particle.
    if (particleCount == 0 || IsDead())
        return;
    // The view refers to the live list and matrix instead of holding copies, so it is filled again
    // for each draw.
    view.first = first;
    view.count = particleCount;
    view.world = &GetWorldMatrix();
    view.localSpace = localSpace;
    view.stretch = flag1;

    // A temporary actor carries the bounds, age and view to the renderer in place of the system
    // itself.
    OvModelActor drawn;
    drawn.kind = kind;
    drawn.fromMap = fromMap;
    drawn.uprightBillboard = mapFlag;
    drawn.boundsCentre = boundingCentre;
    drawn.boundsRadius = boundingRadius;
    drawn.scale = scale;
    drawn.age = world ? world->worldTime - creationTime : 0.0f;
    drawn.particles = &view;
    // The draw item gets an identity matrix because the system's own matrix travels in the view,
    // next to the flag that tells whether the particles are local.
    static const OvMatrix identity = OvMatrix::Identity();
    OvMaterial* drawMaterial = material;
    // Swapped for this draw alone; the system's own material stays as it is.
    if (s_DebugMaterial && gMaterialManager.defaultParticleSystem)
        drawMaterial = gMaterialManager.defaultParticleSystem;
    gWorldRenderer.Submit(drawMaterial, &drawn, nullptr, nullptr, 0, &identity, gWorldRenderer.camera);
}
