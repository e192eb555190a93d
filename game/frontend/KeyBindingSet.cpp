/*
 * Turns a control layout into the command bytes of a frame, and stores and loads that layout as a
 * fixed-size record. MapToCommands goes from command to slot to binding, and the binding's flags
 * choose the device table that IsHeld reads. Write and Read must keep the same field order, since
 * the record carries no field tags. The two camera queries skip the flags and take the slot codes
 * as keyboard codes.
 */
#include "game/frontend/KeyBindingSet.h"

#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvFileStream.h"
#include "Engine/foundation/OvInput.h"
#include "game/race/CInputMessage.h"

namespace
{
// Keyboard codes are the stored ones (17 W, 31 S, 30 A, 32 D, 15 Tab, 1 Esc, 16 Q, 18 E,
// 208 Down, 200 Up, 46 C, 19 R). Look up sits on Down and look down on Up.
constexpr KeyBinding kDefaults[KeyBindingSlotCount] = {
    {17, 0, 0}, {31, 0, 0}, {30, 0, 0}, {32, 0, 0}, {0, 1, 0},   {1, 1, 0},  {15, 0, 0},
    {1, 0, 0},  {16, 0, 0}, {18, 0, 0}, {208, 0, 0}, {200, 0, 0}, {46, 0, 0}, {19, 0, 0},
};

// The slot feeding each command byte, in the record's command order.
constexpr int32_t kCommandSlots[CInputMessage::kCommandCount] = {
    BindMoveForward, BindMoveBackward, BindRotateLeft, BindRotateRight, BindFireWeapon,
    BindFireMine,    BindTurbo,        BindLookLeft,   BindLookRight,   BindLookUp,
    BindLookDown,    BindChangeCamera, BindReverseCamera,
};

// The range test comes before the lookup, so a bad code does not index the table. A nonzero state
// becomes 1.
uint8_t HeldIn(const uint8_t* states, int32_t count, int32_t code)
{
    // Codes out of range come only from a damaged record: read them as up.
    return code >= 0 && code < count && states[code] ? 1 : 0;
}

void WriteBinding(OvFileStream& stream, const KeyBinding& binding)
{
    stream.WriteInt32(binding.code);
    stream.WriteU8(binding.mouse);
    stream.WriteU8(binding.joystick);
}

KeyBinding ReadBinding(OvFileStream& stream)
{
    KeyBinding binding;
    binding.code = stream.ReadInt32();
    binding.mouse = stream.ReadU8();
    binding.joystick = stream.ReadU8();
    return binding;
}
}  // namespace

void KeyBindingSet::SetDefaults()
{
    for (int32_t slot = 0; slot < KeyBindingSlotCount; ++slot)
        bindings[slot] = kDefaults[slot];
    crosshair = 1;
    invertMouse = 0;
}

KeyBindingSet* KeyBindingSet::Clone() const
{
    return new KeyBindingSet(*this);
}

void KeyBindingSet::Write(OvFileStream& stream) const
{
    stream.WriteInt32(kRecordVersion);
    // Slots 0 to 7, the invert-mouse flag, slots 8 to 13, then the crosshair flag. A binding takes
    // 6 bytes, so the record is 4 + 48 + 1 + 36 + 1 = 90 bytes, which kRecordSize must match.
    for (int32_t slot = 0; slot <= BindUnused; ++slot)
        WriteBinding(stream, bindings[slot]);
    stream.WriteU8(invertMouse);
    for (int32_t slot = BindLookLeft; slot < KeyBindingSlotCount; ++slot)
        WriteBinding(stream, bindings[slot]);
    stream.WriteU8(crosshair);
}

bool KeyBindingSet::Read(OvFileStream& stream)
{
    if (stream.Remaining() < 4)
    {
        OvDebugTrace("Key bindings: record missing in %s\n", stream.Path().Text());
        return false;
    }
    const int32_t version = stream.ReadInt32();
    // A version above 10 passes and is read with the version 10 layout.
    if (version < kRecordVersion)
        return false;  // older records carried no bindings worth keeping
    // The version is already consumed, so 86 bytes must remain. Checking them together keeps the
    // reads below from running out halfway.
    if (stream.Remaining() < kRecordSize - 4)
    {
        OvDebugTrace("Key bindings: record of %s cut short (%lld of %d bytes), bindings kept\n",
                     stream.Path().Text(), static_cast<long long>(stream.Remaining() + 4), kRecordSize);
        return false;
    }
    KeyBindingSet read;
    for (int32_t slot = 0; slot <= BindUnused; ++slot)
        read.bindings[slot] = ReadBinding(stream);
    read.invertMouse = stream.ReadU8();
    for (int32_t slot = BindLookLeft; slot < KeyBindingSlotCount; ++slot)
        read.bindings[slot] = ReadBinding(stream);
    read.crosshair = stream.ReadU8();
    *this = read;
    return true;
}

bool KeyBindingSet::IsHeld(const KeyBinding& binding, const OvInput& input)
{
    // The mouse flag wins when both are set. For example {1, 1, 0} reads mouse button 1, while {1,
    // 0, 0} reads key 1.
    if (binding.mouse)
        return HeldIn(input.mouseNow, OvInput::kMouseButtonCount, binding.code);
    if (binding.joystick)
        return HeldIn(input.joystickNow, OvInput::kJoystickButtonCount, binding.code);
    return HeldIn(input.keyboardNow, OvInput::kKeyCount, binding.code);
}

void KeyBindingSet::MapToCommands(CInputMessage* message) const
{
    MapToCommands(message, OvInput::Get());
}

void KeyBindingSet::MapToCommands(CInputMessage* message, const OvInput& input) const
{
    if (!message)
        return;
    // The slot table skips slot 7: command 6 reads slot 6, command 7 reads slot 8. Each byte is
    // rewritten, so a released control goes back to 0.
    for (int32_t command = 0; command < CInputMessage::kCommandCount; ++command)
        *message->Command(command) = IsHeld(bindings[kCommandSlots[command]], input) ? 1 : 0;
}

bool KeyBindingSet::ConsumeChangeCameraPress(OvInput& input) const
{
    return input.ConsumeKeyPress(bindings[BindChangeCamera].code);
}

bool KeyBindingSet::IsReverseCameraHeld(const OvInput& input) const
{
    // IsHeld makes no exception for code 0 and would read entry 0 of the keyboard table.
    const int32_t code = bindings[BindReverseCamera].code;
    return code != 0 && HeldIn(input.keyboardNow, OvInput::kKeyCount, code);
}
