// The AI driver's cost: one agent update (motorics choice, target walk, steering, the move and
// the armory) per craft per frame, five crafts on a ring of path nodes, without physics.

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvTimer.h"
#include "Engine/world/OvPathNode.h"
#include "game/race/CAIKernel.h"
#include "game/race/CAgent.h"
#include "game/race/CMap.h"
#include "game/race/CRaceSetup.h"
#include "game/race/CTuber.h"
#include "game/race/ShipCatalogue.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

// Times CAgent::Update for the agents that CAIKernel makes from gRaceSetup. The setup runs in a
// fixed order: ship text and catalogue, path nodes, path network, participants with their crafts,
// then the kernel. The inner block bounds the map's life, so the agents are cleared before the
// crafts go, and the global setup and frame time are reset last.
void AgentUpdatePerCraft(benchmark::State& state)
{
    const char* ships = "[List]\nNames=Hawk\n[Hawk]\nUnlockID=0\nPrimary=Bolt\n";
    OvConfig::LoadText(OvString("tubers"), ships, static_cast<int32_t>(std::strlen(ships)));
    gShipCatalogue.Load();
    OvTimer::Get().frameTimeF = 1.0f / 60.0f;
    constexpr int kNodes = 60;
    constexpr float kRadius = 400.0f;
    {
        auto map = std::make_unique<CMap>();
        for (int i = 0; i < kNodes; ++i)
        {
            // Nodes sit 6 degrees apart, about 42 units along the ring. Node 15 has an angle of a
            // quarter turn, so it lies at (400, 0, 0) and faces (0, 0, -1), the direction of
            // travel.
            const float angle = 2.0f * kOvPi * static_cast<float>(i) / kNodes;
            OvMatrix rotation = OvMatrix::Identity();
            const OvVector3 forward(std::cos(angle), 0.0f, -std::sin(angle));
            // Row 1 keeps the identity's up vector. As forward is level and of unit length, the
            // three rows stay at right angles.
            rotation.SetRow(0, OvCross(OvVector3(0.0f, 1.0f, 0.0f), forward));
            rotation.SetRow(2, forward);
            auto* node = new OvPathNode();
            node->pathId = i + 1;
            node->SetPositionAndRotation(kRadius * std::sin(angle), 0.0f, kRadius * std::cos(angle), rotation);
            map->AddActor(node);
        }
        map->BuildPathNetwork(false);
        gRaceSetup.Reset();
        gRaceSetup.weapons = 1;
        // Slot 0 is left out, so only the slots from 1 on get a craft.
        for (int32_t i = 1; i < kParticipantCount; ++i)
        {
            CRaceParticipant* participant = gRaceSetup.SetParticipant(i, 1 + i % 3, OvString("Hawk"), i + 1);
            participant->place = i;
            auto* craft = new CTuber(participant);
            // A step of 0.05 radians at radius 400 puts the crafts about 20 units apart.
            craft->SetPosition(kRadius * std::sin(0.05f * i), 0.0f, kRadius * std::cos(0.05f * i));
            map->AddActor(craft);
            craft->UpdatePathPosition();
            craft->readyWeaponId[0] = 1;
            craft->shipWeaponId[0] = 1;
        }
        CAIKernel::Get().Init(gRaceSetup);
        for (auto _ : state)
            for (CAgent* agent : CAIKernel::Get().agents)
                agent->Update();
        // Counting agents as items makes the reported rate one per craft, not one per frame.
        state.SetItemsProcessed(state.iterations() * CAIKernel::Get().agents.Count());
        CAIKernel::Get().ClearAgents();
    }
    gRaceSetup.Reset();
    OvTimer::Get().frameTimeF = 0.0f;
}
BENCHMARK(AgentUpdatePerCraft)->Unit(benchmark::kMicrosecond);

}  // namespace
