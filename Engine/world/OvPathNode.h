#pragma once

// A node of the race path. The nodes of a map are linked by ascending path id into one closed lap
// (with optional forks and jumps) once the map has loaded; the links, distances and lap fraction
// belong to that build. The node record follows the actor record in a map file.

#include "Engine/foundation/OvList.h"
#include "Engine/world/OvActor.h"

#include <cstdint>

// How a node joins the lap.
namespace PathLinkKind {
inline constexpr int32_t kPlain = 0;
inline constexpr int32_t kFork = 1;
inline constexpr int32_t kJoin = 2;
inline constexpr int32_t kJumpStart = 3;
inline constexpr int32_t kJumpEnd = 4;
}  // namespace PathLinkKind

class OvPathNode : public OvActor
{
public:
    static constexpr int32_t kRecordVersion = 13;
    // Plain nodes this close to the origin on every axis are left-overs of the editor.
    static constexpr float kOriginTolerance = 0.001f;

    // The highest path id read or given out in this process; a copied node takes it plus 10.
    static int32_t s_HighestPathId;

    OvPathNode();
    // The pickup list holds pickups of the world; only its entries go.
    ~OvPathNode() override = default;

    // "INVALID " outside the network, then "<id> -> <next id>" ("?" without a next node).
    OvString GetDescription() const override;
    void Serialize(OvFileStream& stream) const override;
    bool Deserialize(OvFileStream& stream) override;
    // No body and no model: invisible and fixed in place.
    void Initialize() override;
    // The copy gets a new path id and this node's settings, not its place in the network.
    void CopyTo(OvActor& other) const override;

    // The node record alone, as it follows the actor record. Reading answers false when the stream
    // ends inside it; the fields read so far are kept.
    void WriteNodeRecord(OvFileStream& stream) const;
    bool ReadNodeRecord(OvFileStream& stream);

    // A plain node at the origin, which a map load discards.
    static bool IsPlainNodeAtOrigin(const OvActor& actor);

    int32_t pathId = 1;
    float lapFraction = 0.0f;
    float distance = 0.0f;
    float pathDistance = 0.0f;
    uint8_t nodeFlag4 = 0;  // the race's checkpoint
    float nodeValue1 = 0.0f;
    float nodeValue2 = 0.0f;
    float nodeValue3 = 0.0f;
    uint8_t nodeFlag1 = 0;
    int32_t linkKind = PathLinkKind::kPlain;
    int32_t branchIdA = 0;
    int32_t branchIdB = 0;
    float nodeValue4 = 0.0f;
    uint8_t nodeFlag2 = 0;
    uint8_t inNetwork = 0;
    OvPathNode* next = nullptr;
    OvPathNode* previous = nullptr;
    OvPathNode* alternateNext = nullptr;
    OvPathNode* alternatePrevious = nullptr;
    OvPathNode* partner = nullptr;
    OvList<OvActor*> pickups;  // governed by this node; not owned
    float branchRatio = 1.0f;
    uint8_t nodeFlag3 = 0;
    int32_t branchTag = 0;
    uint8_t linked = 0;
    uint64_t searchStamp = ~uint64_t{0};
};
