#pragma once

#include <cstdint>

#include "Engine/foundation/OvRecycled.h"
#include "game/combat/CWeapon.h"

class CTuber;
class OvNewParticleSystem;
class OvSound3D;
class OvTrail;

// Where an electric mine sends the arc it draws from a burned craft toward itself (arc group,
// world point, size); nothing is drawn without one.
using ElectricArcSink = void (*)(CTuber& craft, int32_t group, const OvVector3& point, float size);
void SetElectricArcSink(ElectricArcSink sink);

// The mines a craft drops behind itself. Each lies where it was dropped (bobbing and spinning
// unless its class says otherwise) for 20 seconds; a shot destroys it harmlessly. The shared base
// owns the pieces most mines carry: a trigger sphere, a trail and a looping hum, all released by
// its destructor.
class CMineWeapon : public CWeapon
{
public:
    // The radius of the splash a trigger mine sets off.
    static constexpr float kSplashRadius = 20.0f;
    static constexpr int32_t kMineSplashKind = 1;

    ~CMineWeapon() override;

    // A shot destroys the mine; anything else but the level sets it off.
    void OnContact(OvActor& other) override;

    // Seconds since the mine entered its world.
    float Age() const;
    // Old enough to react to crafts in its sphere.
    bool Armed() const;

    CTrigger* Trigger = nullptr;  // owned
    OvTrail* Trail = nullptr;     // owned
    OvSound3D* Hum = nullptr;     // owned

    // A static part of the level (physics types 1 to 4): it never sets a mine off.
    static bool IsLevel(const OvActor& actor);

protected:
    // What a non-level contact does to a live mine.
    virtual void OnSetOff() { Detonate(); }
    // Once only: dies and queues the mines' splash of the description's damage.
    void Detonate();
    // One trace per weapon id naming the weapon and what its record lacks.
    void TraceBadRecord(const char* what) const;
    // The sensing sphere of the description's EffectiveRadius, following the mine.
    void AddTrigger(uint16_t group);
    // A red ribbon behind the mine.
    void AddTrail(float width);
    // The drop sound once at the mine.
    void PlayDropSound() const;
    // The looping sound the mine keeps.
    void StartHum(const char* soundName);
    // The trigger (and with `withHum` the hum) moved to where the mine is now.
    void FollowMine(bool withHum);
};

// Sets off on any touch; needs no arming.
class CWeaponContactMine : public OvRecycled<CWeaponContactMine, CMineWeapon>
{
public:
    void Launch() override;
    void OnContact(OvActor& other) override;
};

// The mines that go off once armed when any craft comes within their sphere.
class CSphereMine : public CMineWeapon
{
public:
    void OnTrigger(OvActor& other, CTrigger& trigger) override;
};

class CWeaponProximityMine : public OvRecycled<CWeaponProximityMine, CSphereMine>
{
public:
    void Launch() override;
};

// Neither light nor hum.
class CWeaponStealthMine : public OvRecycled<CWeaponStealthMine, CSphereMine>
{
public:
    void Launch() override;
};

// Swings about its drop point once armed.
class CWeaponMotionMine : public OvRecycled<CWeaponMotionMine, CSphereMine>
{
public:
    void Launch() override;
    void Update() override;
    // Where the swing puts the mine `t` seconds after arming, relative to its drop point.
    static OvVector3 SwingOffset(float t);
};

// Locks the first enemy in its sphere and flies at it.
class CWeaponHomingMine : public OvRecycled<CWeaponHomingMine, CMineWeapon>
{
public:
    static constexpr float kRelockTime = 1.0f;
    void Launch() override;
    void Update() override;
    void OnTrigger(OvActor& other, CTrigger& trigger) override;
    float LockTimer = 0.0f;  // seconds since the last lock
};

// Drags loose bodies in and throws them out in turn, and brakes crafts passing through.
class CWeaponSingularityMine : public OvRecycled<CWeaponSingularityMine, CMineWeapon>
{
public:
    static constexpr float kPullTime = 5.0f;
    static constexpr float kPushTime = 0.2f;
    ~CWeaponSingularityMine() override;
    void Launch() override;
    void Update() override;
    void OnContact(OvActor& other) override;
    void OnTrigger(OvActor& other, CTrigger& trigger) override;
    // The velocity change of a loose body `offset` (body minus mine) from the centre in this
    // stage, or zero; `velocity` is the body's present velocity.
    OvVector3 BodyChange(const OvVector3& offset, const OvVector3& velocity, float dt) const;
    // The braked speed of a craft at `distance` moving at `speed` whose floor is `floor`.
    float BrakedSpeed(float distance, float speed, float floor, float dt) const;

    int32_t Stage = 0;
    float StageTimer = 0.0f;
    float StageDuration = 0.0f;
    OvNewParticleSystem* Particles[3] = {};  // owned
};

// A time bomb: its fuse is the activation time; a craft's touch ends it at once. Both end in the
// nuke; a shot disarms it.
class CWeaponNukeMine : public OvRecycled<CWeaponNukeMine, CMineWeapon>
{
public:
    ~CWeaponNukeMine() override;
    void Launch() override;
    void OnContact(OvActor& other) override;
    uint8_t NukeArmed = 0;
};

// The sphere mines that act on crafts without being used up; any non-level touch pops them.
class CFieldMine : public CMineWeapon
{
public:
    // Pops with the harmless type-5 explosion.
    void OnSetOff() override;
};

// Burns every craft in its sphere.
class CWeaponElectricMine : public OvRecycled<CWeaponElectricMine, CFieldMine>
{
public:
    void Launch() override;
    void OnTrigger(OvActor& other, CTrigger& trigger) override;
};

// Switches off the weapons of every craft in its sphere.
class CWeaponEMPMine : public OvRecycled<CWeaponEMPMine, CFieldMine>
{
public:
    void Launch() override;
    void OnTrigger(OvActor& other, CTrigger& trigger) override;
};

// Raises a solid wall across the tube that bursts when an armed craft meets it.
class CWeaponForceFieldMine : public OvRecycled<CWeaponForceFieldMine, CMineWeapon>
{
public:
    static constexpr float kDropOffset = 5.0f;
    static constexpr float kWallHalfWidth = 50.0f;
    static constexpr float kWallHalfDepth = 5.0f;
    ~CWeaponForceFieldMine() override;
    void Launch() override;
    void OnTrigger(OvActor& other, CTrigger& trigger) override;
    OvActor* FieldVisual = nullptr;  // owned

protected:
    void OnSetOff() override { Burst(); }

private:
    void Burst();
};
