#pragma once

#include <cstdint>

class CInputMessage;
class OvFileStream;
class OvInput;

// One control: a keyboard code (0-255) while both flags are clear, a mouse button (0-7) with the
// mouse flag, a joystick button (0-127) with only the joystick flag.
struct KeyBinding
{
    int32_t code = 0;
    uint8_t mouse = 0;
    uint8_t joystick = 0;  // ignored while `mouse` is set

    bool operator==(const KeyBinding&) const = default;
};

// The fourteen slots. Slot order is not command order: slot 7 feeds no command.
enum KeyBindingSlot : int32_t
{
    BindMoveForward = 0,
    BindMoveBackward = 1,
    BindRotateLeft = 2,
    BindRotateRight = 3,
    BindFireWeapon = 4,
    BindFireMine = 5,
    BindTurbo = 6,
    BindUnused = 7,
    BindLookLeft = 8,
    BindLookRight = 9,
    BindLookUp = 10,
    BindLookDown = 11,
    BindChangeCamera = 12,
    BindReverseCamera = 13,
    KeyBindingSlotCount = 14,
};

// The player's control layout: a binding per slot and the crosshair and invert-mouse flags. The
// live set sits in the options object; each profile keeps its own and stores it in
// "profiles.sav" as a 90-byte binding record.
class KeyBindingSet
{
public:
    static constexpr int32_t kRecordVersion = 10;
    static constexpr int32_t kRecordSize = 90;

    KeyBindingSet() { SetDefaults(); }

    void SetDefaults();
    // A heap copy the caller owns.
    KeyBindingSet* Clone() const;

    // The binding record, always version 10.
    void Write(OvFileStream& stream) const;
    // A record below version 10 consumes only its version. A record cut short leaves the set as
    // it was and traces; true when the set took a record's values.
    bool Read(OvFileStream& stream);

    // Overwrites the thirteen command bytes from the held states of this frame's input (never
    // the press events); nothing else of the record changes. Null: nothing happens.
    void MapToCommands(CInputMessage* message) const;
    void MapToCommands(CInputMessage* message, const OvInput& input) const;

    // Held state of one binding in this frame; a code outside its device's range reads as up.
    static bool IsHeld(const KeyBinding& binding, const OvInput& input);

    // The race's camera keys read the codes of the two camera slots as keyboard codes, whatever
    // their flags: a press of the change-camera code (taken once), and the held state of the
    // reverse-camera code while it has one (code 0 is no key).
    bool ConsumeChangeCameraPress(OvInput& input) const;
    bool IsReverseCameraHeld(const OvInput& input) const;

    const KeyBinding& Binding(int32_t slot) const { return bindings[slot]; }
    KeyBinding& Binding(int32_t slot) { return bindings[slot]; }

    bool operator==(const KeyBindingSet&) const = default;

    uint8_t crosshair = 1;  // the HUD draws its crosshair only while set
    KeyBinding bindings[KeyBindingSlotCount];
    uint8_t invertMouse = 0;  // negates the vertical mouse and joystick movement
};
