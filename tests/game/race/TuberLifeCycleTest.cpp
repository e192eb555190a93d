// A craft's construction, initialisation, start, and destruction inside and outside world
// teardown.

#include "game/race/CTrigger.h"
#include "tests/game/race/TuberTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A child whose deletion reports how it was left.
class ProbeChild : public OvActor
{
public:
    ProbeChild() { modelFlag = 0; }
    // Runs in the derived destructor, before the base class destructor, so the callback can still
    // read parent, dead and the world position. The test for an empty function is needed because
    // calling an empty std::function throws, and an exception leaving a destructor ends the
    // program.
    ~ProbeChild() override
    {
        if (onDelete)
            onDelete(*this);
    }
    // The lambdas given here capture locals of the test by reference, so the child has to be
    // deleted before the test body returns.
    std::function<void(ProbeChild&)> onDelete;
};

// Answers the weapon table's questions with fixed values.
class WeaponTableServices : public CountingServices
{
public:
    // Two different ids let a test tell the two weapon slots apart: 3 for the one name spelled out
    // here, 7 for whatever else is asked.
    int32_t GetWeaponIdByName(const OvString& name) override { return name == "PlasmaBolt" ? 3 : 7; }
    int32_t GetWeaponPickupAmmo(int32_t weaponId) override { return weaponId == 3 ? primaryAmmo : secondaryAmmo; }
    float GetAgentMaxHPModifier(CTuber&) override { return 0.5f; }

    // Read through GetWeaponPickupAmmo while a craft is being set up, so a test has to fill in
    // both amounts before it spawns one.
    int32_t primaryAmmo = 0;
    int32_t secondaryAmmo = 0;
};

using TuberLifeCycleTest = TuberWorldFixture;

TEST_F(TuberLifeCycleTest, ConstructionLinksTheParticipantAndStartsFromTheShip)
{
    // Lives on the stack and never enters a world, so what is checked below is the constructor's
    // work alone. It is destroyed at the end of the test body, before the fixture is torn down.
    CTuber craft(human);
    EXPECT_EQ(human->craft, &craft);
    ASSERT_NE(craft.ship, nullptr);
    EXPECT_EQ(craft.ship->name, "Hawk");
    EXPECT_EQ(craft.kind, ActorKind::kTuber);
    EXPECT_EQ(craft.controlFlag, 1);
    EXPECT_EQ(craft.updateFlag, 1);
    EXPECT_EQ(craft.renderFlagA, 1);
    EXPECT_FLOAT_EQ(craft.renderValue, 400.0f);
    EXPECT_FLOAT_EQ(craft.maximumHealth, 700.0f);
    EXPECT_FLOAT_EQ(craft.health, 700.0f);
    // Derived from the ship's figures: braking is twice the acceleration and the turbo limit is
    // 1.2 times the top speed, so a top speed of 45 gives 54.
    EXPECT_FLOAT_EQ(craft.deceleration, 2.0f * kAcceleration);
    EXPECT_FLOAT_EQ(craft.turboMaximumSpeed, 1.2f * kTopSpeed);
    EXPECT_FLOAT_EQ(craft.pitchManoeuvrability, 1.4f * 0.8f);
    EXPECT_FLOAT_EQ(craft.slotTimer[0], 1000.0f);
    EXPECT_FLOAT_EQ(craft.lastKillTime, -1.0f);
    EXPECT_FLOAT_EQ(craft.cameraFieldOfView, 0.785398f);
    // Construction does not count as initialisation; the flag turns 1 on the way through spawning,
    // as the spawn test below expects.
    EXPECT_EQ(craft.initialised, 0);
}

TEST_F(TuberLifeCycleTest, AShipNameOutsideTheCatalogueRacesWithTheFirstShip)
{
    CRaceParticipant* stranger = gRaceSetup.SetParticipant(1, ParticipantAIEasy, OvString("Nowhere"), 2);
    CTuber craft(stranger);
    ASSERT_NE(craft.ship, nullptr);
    // An unknown name must not leave ship null. The fallback supplies the figures as well as the
    // pointer, hence the check of the top speed.
    EXPECT_EQ(craft.ship->name, "Hawk");
    EXPECT_FLOAT_EQ(craft.maximumSpeed, kTopSpeed);
}

TEST_F(TuberLifeCycleTest, SpawningInitialisesTheBodyAndTheTriggerOnce)
{
    // Has to be set before the spawn, because the craft picks it up while it is initialised and
    // shows it as infiniteTurbo.
    gRaceSetup.unlimitedTurbo = 1;
    CStartLocation* start = AddStart(2, {3.0f, 0.0f, 50.0f});
    human->team = 2;
    CTuber* craft = SpawnPlayer();
    ASSERT_NE(craft, nullptr);
    // The link is checked from both ends: the start records its occupant, and the craft takes over
    // the start's whole matrix, not just its position.
    EXPECT_EQ(start->occupant, craft);
    EXPECT_EQ(craft->GetWorldMatrix(), start->GetWorldMatrix());
    EXPECT_EQ(craft->initialised, 1);
    EXPECT_EQ(craft->localPlayer, 1);
    EXPECT_EQ(craft->infiniteTurbo, 1);
    EXPECT_FLOAT_EQ(craft->turboEnergy, 15.0f);
    EXPECT_FLOAT_EQ(craft->turboMaximum, 15.0f);
    EXPECT_FLOAT_EQ(craft->cameraFieldOfView, -1.0f);

    const OvPhysicModel& body = craft->physicModel;
    EXPECT_EQ(body.physicsType, OvPhysicModel::kDynamicBox);
    EXPECT_EQ(body.group, CTuber::kCollisionGroup);
    EXPECT_EQ(body.triggerFlags, 0);
    EXPECT_FLOAT_EQ(body.mass, 10000.0f);
    EXPECT_EQ(body.gravity, 0);
    EXPECT_EQ(body.materialIndex, OvPhysics::GetMaterialIndex(1));
    EXPECT_EQ(body.explicitSize, 1);
    EXPECT_FLOAT_EQ(body.size[2], 4.0f);
    ASSERT_NE(craft->physicHandle, nullptr);

    ASSERT_NE(craft->trigger, nullptr);
    EXPECT_EQ(craft->trigger->kind, ActorKind::kTrigger);
    EXPECT_EQ(craft->trigger->owner, craft);
    EXPECT_EQ(craft->trigger->world, map.get());
    EXPECT_EQ(craft->trigger->physicModel.physicsType, OvPhysicModel::kDynamicSphere);
    EXPECT_FLOAT_EQ(craft->trigger->physicModel.size[0], 20.0f);
    EXPECT_NE(craft->trigger->physicModel.triggerFlags & 4, 0);  // reports what stays inside
    ASSERT_NE(craft->trigger->physicHandle, nullptr);

    // Initialize has already run during the spawn. A second call must change nothing: no further
    // child, the same trigger and still a single look created. Without the guard the craft would
    // end up with two triggers.
    const size_t children = craft->children.size();
    CTrigger* trigger = craft->trigger;
    craft->Initialize();
    EXPECT_EQ(craft->children.size(), children);
    EXPECT_EQ(craft->trigger, trigger);
    EXPECT_EQ(services.looksCreated, 1);

    // The trigger follows the craft.
    CInputMessage::Global().moveForward = 1;
    Frames(1.0f);
    // The trigger has a body of its own, so it is compared through its physics handle. The
    // tolerance of 2 is a tenth of the 20 given as its size.
    EXPECT_NEAR(OvDistance(trigger->physicHandle->GetPosition(), craft->GetWorldPosition()), 0.0f, 2.0f);
}

TEST_F(TuberLifeCycleTest, SetLocalPlayerMovesTheFlagToOneCraft)
{
    AddStart(2, {3.0f, 0.0f, 20.0f});
    CTuber* first = SpawnPlayer();
    CTuber* second = Spawn(*gRaceSetup.SetParticipant(1, ParticipantAIEasy, OvString("Hawk"), 2));
    ASSERT_NE(second, nullptr);
    // Spawning the player left the flag on the first craft, so this call has to clear it there as
    // well as set it here.
    second->SetLocalPlayer();
    EXPECT_EQ(first->localPlayer, 0);
    EXPECT_EQ(second->localPlayer, 1);
}

TEST_F(TuberLifeCycleTest, ShipAmmoIsClampedAndAnAIsHealthTakesItsAgentsModifier)
{
    WeaponTableServices table;
    // Replaces the fixture's services before the spawn, since weapon ids, ammo and the health
    // modifier are asked for while the craft is set up.
    SetTuberServices(&table);
    // One value beyond each end of the allowed range of 0 to 999: 1500 is cut to 999 and -4 is
    // raised to 0.
    table.primaryAmmo = 1500;
    table.secondaryAmmo = -4;
    int agentStandIn = 0;
    CRaceParticipant* ai = gRaceSetup.SetParticipant(1, ParticipantAIEasy, OvString("Hawk"), 2);
    ai->agent = reinterpret_cast<CAgent*>(&agentStandIn);  // only its presence is asked
    CTuber* craft = Spawn(*ai);
    ASSERT_NE(craft, nullptr);
    EXPECT_EQ(craft->shipWeaponId[0], 3);
    EXPECT_EQ(craft->shipWeaponId[1], 7);
    EXPECT_EQ(craft->shipAmmo[0], 999);
    EXPECT_EQ(craft->shipAmmo[1], 0);
    // The ship's 700 times the modifier of 0.5. Current health follows the reduced maximum, so the
    // craft does not start above it.
    EXPECT_FLOAT_EQ(craft->maximumHealth, 350.0f);
    EXPECT_FLOAT_EQ(craft->health, 350.0f);
    map.reset();
    ai->agent = nullptr;
    SetTuberServices(&services);
}

TEST_F(TuberLifeCycleTest, DestroyedDuringTheRaceTheCraftLetsItsChildrenGoWhereTheyStand)
{
    CTuber* craft = SpawnPlayer();
    ASSERT_NE(craft, nullptr);
    craft->SetPosition(0.0f, 1.0f, 30.0f);
    auto* child = new ProbeChild;
    child->SetPosition(0.0f, 2.0f, 0.0f);
    craft->AddChild(child);
    EXPECT_EQ(child->parent, craft);
    CTrigger* trigger = craft->trigger;
    // Taken while the child still hangs on the craft. With the craft at z 30 and a local offset of
    // z 0, the child stands at z 30 in the world.
    const OvVector3 placed = child->GetWorldPosition();
    EXPECT_NEAR(placed.z, 30.0f, 1e-4f);

    bool childDeleted = false;
    // By the time it is deleted the child must have been cut loose and marked dead, with its world
    // position kept. Had the local offset simply been left as it was, the child would have jumped
    // to z 0.
    child->onDelete = [&](ProbeChild& gone) {
        childDeleted = true;
        EXPECT_EQ(gone.parent, nullptr);
        EXPECT_EQ(gone.dead, 1);
        EXPECT_NEAR(OvDistance(gone.GetWorldPosition(), placed), 0.0f, 1e-3f);
    };
    const int32_t before = map->AllActors().Count();
    // Kill marks the craft; the removal from the world happens in the Update that follows.
    craft->Kill();
    map->Update();
    EXPECT_TRUE(childDeleted);
    EXPECT_EQ(human->craft, nullptr);
    EXPECT_EQ(map->AllActors().Count(), before - 3);  // craft, trigger and child
    OvActor* found = nullptr;
    // The trigger has been deleted by now, so its old pointer may be compared but not followed.
    // That is why the list is searched by address.
    for (const auto& entry : map->AllActors())
        if (entry.value == trigger)
            found = entry.value;
    EXPECT_EQ(found, nullptr);
}

TEST_F(TuberLifeCycleTest, WorldTeardownDeletesCraftsWithoutDetachingTheirChildren)
{
    CTuber* craft = SpawnPlayer();
    ASSERT_NE(craft, nullptr);
    auto* child = new ProbeChild;
    craft->AddChild(child);
    bool childDeleted = false;
    child->onDelete = [&](ProbeChild& gone) {
        childDeleted = true;
        // The opposite of the test above: when the whole world goes, the child is still attached
        // and not marked dead as its destructor runs.
        EXPECT_EQ(gone.detached, 0);
        EXPECT_EQ(gone.dead, 0);
    };
    map.reset();
    EXPECT_TRUE(childDeleted);
    EXPECT_EQ(human->craft, nullptr);
}

TEST_F(TuberLifeCycleTest, AChildDeletedBeforeTheCraftIsLeftAlone)
{
    CTuber* craft = SpawnPlayer();
    ASSERT_NE(craft, nullptr);
    auto* child = new ProbeChild;
    craft->AddChild(child);
    child->Detach();
    child->Kill();
    map->Update();  // the child is gone; the craft still lists it
    // The craft's list now holds a pointer to freed memory. The point of the test is getting
    // through the next Update without following it; the assertion afterwards merely confirms that
    // the craft went.
    craft->Kill();
    map->Update();
    EXPECT_EQ(human->craft, nullptr);
}

}  // namespace

namespace {

TEST_F(TuberLifeCycleTest, ResetStateGivesBackTheShipsLoadoutAndACleanState)
{
    CTuber* craft = SpawnPlayer();
    ASSERT_NE(craft, nullptr);
    // A second of driving gives speed and desiredVelocity real values, so finding them at zero
    // after the reset means something. The fields written below are likewise moved away from the
    // values expected later.
    CInputMessage::Global().moveForward = 1;
    Frames(1.0f);
    craft->health = 12.0f;
    craft->hyperBrakeEnergy = 70.0f;
    craft->hyperBrakeBoost = 1;
    craft->hyperBrakeRearm = 0;
    craft->tuberDead = 1;
    craft->respawnTimer = 1.5f;
    craft->slotTimer[1] = 0.2f;
    craft->visibilityAlpha = 0.3f;
    craft->killStreak = 4;
    craft->maximumSpeed = 99.0f;  // an AI's over-speed

    craft->ResetState();
    EXPECT_FLOAT_EQ(craft->health, 700.0f);
    EXPECT_FLOAT_EQ(craft->speed, 0.0f);
    EXPECT_FLOAT_EQ(craft->hyperBrakeEnergy, 0.0f);
    EXPECT_EQ(craft->hyperBrakeBoost, 0);
    // This flag rests at 1, not 0, so clearing the state to zeros would not be enough.
    EXPECT_EQ(craft->hyperBrakeRearm, 1);
    EXPECT_EQ(craft->tuberDead, 0);
    EXPECT_FLOAT_EQ(craft->respawnTimer, 0.0f);
    EXPECT_FLOAT_EQ(craft->slotTimer[1], 1000.0f);
    EXPECT_FLOAT_EQ(craft->visibilityAlpha, 1.0f);
    EXPECT_EQ(craft->killStreak, 0);
    EXPECT_FLOAT_EQ(craft->maximumSpeed, kTopSpeed);
    EXPECT_FLOAT_EQ(OvLength(craft->desiredVelocity), 0.0f);
}

}  // namespace

TEST(TriggerTest, KillingATriggerLetsGoOfItsOwner)
{
    OvActor owner;
    auto* trigger = new CTrigger;
    EXPECT_EQ(trigger->kind, ActorKind::kTrigger);
    trigger->owner = &owner;
    trigger->Kill();
    EXPECT_EQ(trigger->owner, nullptr);
    EXPECT_EQ(trigger->dead, 1);
    // The trigger was never added to a world, so no Update will delete it after Kill and the test
    // has to.
    delete trigger;  // pooled: its block goes back to the pool
}
