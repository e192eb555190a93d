#pragma once

#include <cstdint>

// What one craft is asked to do in one frame, whether a person or the AI asks: both drive the same
// craft code through it and through nothing else. The command bytes are held states (1 while the
// control is down), never press edges; a reader that needs an edge keeps the previous frame itself.
class CInputMessage
{
public:
    static constexpr int32_t kCommandCount = 13;

    CInputMessage() = default;
    virtual ~CInputMessage() = default;
    CInputMessage(const CInputMessage&) = default;
    CInputMessage& operator=(const CInputMessage&) = default;

    // The record rebuilt from the input devices every frame; the local player's craft copies it.
    static CInputMessage& Global();

    // Clears the commands, the mouse deltas and the AI steering; called on a live record.
    void Reset();
    // Takes the commands, the deltas and the AI steering of `other`.
    void CopyFrom(const CInputMessage& other);

    // Command byte 0..12 in field order (move forward ... reverse camera); null outside that range.
    uint8_t* Command(int32_t index);
    const uint8_t* Command(int32_t index) const;

    uint8_t moveForward = 0;
    uint8_t moveBackward = 0;  // with turbo held: the hyper-brake
    uint8_t rotateLeft = 0;    // roll about the craft's forward axis
    uint8_t rotateRight = 0;
    uint8_t fireWeapon = 0;
    uint8_t fireMine = 0;
    uint8_t turbo = 0;
    uint8_t lookLeft = 0;  // yaw; with turbo held: strafe
    uint8_t lookRight = 0;
    uint8_t lookUp = 0;    // pitch
    uint8_t lookDown = 0;
    uint8_t changeCamera = 0;
    uint8_t reverseCamera = 0;
    // Steering from the mouse (already scaled by its sensitivity, y inverted when the option says
    // so) plus the joystick; the movement code divides by 70 to match the keys.
    int32_t mouseDeltaX = 0;
    int32_t mouseDeltaY = 0;
    // Set by the AI: aiAngularVelocity (world axes, radians per second) replaces the angular
    // velocity the craft would derive from the steering inputs. Clear: the vector has no effect.
    uint8_t aiSteering = 0;
    float aiAngularVelocity[3] = {0.0f, 0.0f, 0.0f};
};
