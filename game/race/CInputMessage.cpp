/*
 * Clears, copies and indexes the input record through one table of member pointers, so those
 * operations agree on the set and order of the command bytes. The mouse deltas and the AI steering
 * lie outside the table and are handled by name.
 */
#include "game/race/CInputMessage.h"

namespace
{
// The position here is the public index: Command(0) is moveForward, Command(12) reverseCamera. An
// entry left out would leave a null member pointer at the end.
constexpr uint8_t CInputMessage::* kCommands[CInputMessage::kCommandCount] = {
    &CInputMessage::moveForward, &CInputMessage::moveBackward, &CInputMessage::rotateLeft,
    &CInputMessage::rotateRight, &CInputMessage::fireWeapon,   &CInputMessage::fireMine,
    &CInputMessage::turbo,       &CInputMessage::lookLeft,     &CInputMessage::lookRight,
    &CInputMessage::lookUp,      &CInputMessage::lookDown,     &CInputMessage::changeCamera,
    &CInputMessage::reverseCamera,
};
}  // namespace

CInputMessage& CInputMessage::Global()
{
    static CInputMessage record;
    return record;
}

void CInputMessage::Reset()
{
    for (uint8_t CInputMessage::* command : kCommands)
        this->*command = 0;
    mouseDeltaX = 0;
    mouseDeltaY = 0;
    aiSteering = 0;
    for (float& component : aiAngularVelocity)
        component = 0.0f;
}

void CInputMessage::CopyFrom(const CInputMessage& other)
{
    for (uint8_t CInputMessage::* command : kCommands)
        this->*command = other.*command;
    mouseDeltaX = other.mouseDeltaX;
    mouseDeltaY = other.mouseDeltaY;
    aiSteering = other.aiSteering;
    for (int32_t axis = 0; axis < 3; ++axis)
        aiAngularVelocity[axis] = other.aiAngularVelocity[axis];
}

uint8_t* CInputMessage::Command(int32_t index)
{
    if (index < 0 || index >= kCommandCount)
        return nullptr;
    return &(this->*kCommands[index]);
}

const uint8_t* CInputMessage::Command(int32_t index) const
{
    // Casting away const lets both overloads share one range check.
    return const_cast<CInputMessage*>(this)->Command(index);
}
