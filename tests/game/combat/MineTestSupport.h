#pragma once

// A race world with the combat for the mine tests: the player's craft drops mines 4 units behind
// itself, and the queued explosion requests can be picked out by kind.

#include "game/combat/CMineWeapons.h"
#include "game/combat/CWeaponClasses.h"
#include "tests/game/combat/CombatTestSupport.h"

#include <vector>

class MineFixture : public CombatWorldFixture
{
protected:
    void SetUp() override
    {
        CombatWorldFixture::SetUp();
        owner = AddPlayer();
        owner->backMuzzle = OvMatrixTranslation(0.0f, 0.0f, -4.0f);
    }

    // The mine of `id` the craft (the player's by default) just dropped.
    template <typename T = CMineWeapon>
    T* Drop(int32_t id, CTuber* by = nullptr)
    {
        FireWeapon(by ? by : owner, id, 0);
        const auto mines = ActorsOfKind<CMineWeapon>(ActorKind::kMine);
        return mines.empty() ? nullptr : dynamic_cast<T*>(mines.back());
    }

    static std::vector<ExplosionRequest> Queued(int32_t kind)
    {
        std::vector<ExplosionRequest> found;
        for (int32_t n = 0; n < QueuedExplosionCount(); ++n)
            if (QueuedExplosion(n).Kind == kind)
                found.push_back(QueuedExplosion(n));
        return found;
    }

    CTuber* owner = nullptr;
};

// An actor of a kind and physics type, outside any world: all a mine looks at when touched.
struct Toucher : OvActor
{
    Toucher(int32_t actorKind, int32_t physicsType)
    {
        kind = actorKind;
        physicModel.physicsType = physicsType;
        hasPhysics = 1;
    }
};
