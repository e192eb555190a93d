#pragma once

// Where a racer starts: an invisible actor without a body, matched by its start index.

#include "Engine/world/OvActor.h"

#include <cstdint>

class CStartLocation : public OvActor
{
public:
    CStartLocation();

    void Serialize(OvFileStream& stream) const override;
    bool Deserialize(OvFileStream& stream) override;
    void Initialize() override;
    void CopyTo(OvActor& other) const override;

    int32_t startIndex = 1;
    // The craft that started here (the tuber, once it is an actor of its own); not owned.
    OvActor* occupant = nullptr;
};
