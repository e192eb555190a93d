/*
 * Checks the player's key bindings from held input to command bytes, and from a set in memory to
 * its stored record and back. The mapping tests fill an OvInput by hand, run MapToCommands and
 * compare the whole row of command bytes, so a stray byte shows as well as a missing one. The
 * record tests write through the game's stream to a temporary file, look at the raw bytes, and
 * read altered or cut copies back. The last tests cover copying, the defaults and the two camera
 * keys, which are queried straight from the keyboard tables.
 */
#include "game/frontend/KeyBindingSet.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvFileStream.h"
#include "Engine/foundation/OvInput.h"
#include "game/race/CInputMessage.h"

namespace fs = std::filesystem;

namespace
{
// Gathers the command bytes through Command(), in index order, so a test can compare them in one
// go with an expected row.
std::vector<uint8_t> Commands(const CInputMessage& message)
{
    std::vector<uint8_t> bytes;
    for (int32_t command = 0; command < CInputMessage::kCommandCount; ++command)
        bytes.push_back(*message.Command(command));
    return bytes;
}

// The expected row with a single command set. A negative index gives a row of zeros, which the
// cases use for "no command".
std::vector<uint8_t> OnlyCommand(int32_t index)
{
    std::vector<uint8_t> bytes(CInputMessage::kCommandCount, 0);
    if (index >= 0)
        bytes[index] = 1;
    return bytes;
}

// One frame's held states, as the poll leaves them.
struct Held
{
    // Each number is an index into the matching table of OvInput, so keyboard key 3, mouse button
    // 3 and joystick button 3 are three different things.
    std::vector<int32_t> keys;
    std::vector<int32_t> mouseButtons;
    std::vector<int32_t> joystickButtons;
};

// BeginFrame clears the held states first, so what an earlier call held down counts as let go
// unless it is listed again.
void Hold(OvInput& input, const Held& held)
{
    input.BeginFrame();
    for (int32_t key : held.keys)
        input.keyboardNow[key] = 1;
    for (int32_t button : held.mouseButtons)
        input.mouseNow[button] = 1;
    for (int32_t button : held.joystickButtons)
        input.joystickNow[button] = 1;
}

struct MappingCase
{
    const char* name;
    // Changes the default set before the mapping; null keeps the defaults. The lambdas in the
    // table capture nothing, so they convert to this plain function pointer.
    void (*changeSet)(KeyBindingSet& set);
    Held held;
    std::vector<uint8_t> expected;
};

TEST(KeyBindingSetMapping, CommandBytesFollowTheHeldStates)
{
    // A binding reads {code, mouse flag, joystick flag}. Commands run one behind the slots after
    // the unused slot 7, which has no command: R sits in slot 13 and sets command 12. Up to slot 6
    // the numbers agree, as with the weapon in slot 4.
    const MappingCase cases[] = {
        {"left mouse fires the weapon", nullptr, {{}, {0}, {}}, OnlyCommand(4)},
        {"right mouse drops a mine", nullptr, {{}, {1}, {}}, OnlyCommand(5)},
        {"W drives forward", nullptr, {{17}, {}, {}}, OnlyCommand(0)},
        {"Down arrow looks up", nullptr, {{208}, {}, {}}, OnlyCommand(9)},
        {"Up arrow looks down", nullptr, {{200}, {}, {}}, OnlyCommand(10)},
        {"R reverses the camera", nullptr, {{19}, {}, {}}, OnlyCommand(12)},
        {"Escape feeds no command", nullptr, {{1}, {}, {}}, OnlyCommand(-1)},
        {"mouse flag wins over the joystick flag",
         [](KeyBindingSet& set) { set.Binding(BindTurbo) = {3, 1, 1}; }, {{}, {3}, {}}, OnlyCommand(6)},
        {"joystick button 3 is not mouse button 3",
         [](KeyBindingSet& set) { set.Binding(BindTurbo) = {3, 1, 1}; }, {{}, {}, {3}}, OnlyCommand(-1)},
        {"joystick binding reads the joystick",
         [](KeyBindingSet& set) { set.Binding(BindTurbo) = {100, 0, 1}; }, {{100}, {}, {100}}, OnlyCommand(6)},
        {"two slots on one key both set",
         [](KeyBindingSet& set) { set.Binding(BindLookRight) = {17, 0, 0}; }, {{17}, {}, {}},
         {1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}},
    };
    OvInput input;
    for (const MappingCase& test : cases)
    {
        // Each case starts from a fresh default set, so a changed binding does not reach the next
        // case. The input is shared, since Hold clears it.
        KeyBindingSet set;
        if (test.changeSet)
            test.changeSet(set);
        Hold(input, test.held);
        CInputMessage message;
        set.MapToCommands(&message, input);
        EXPECT_EQ(Commands(message), test.expected) << test.name;
    }
}

TEST(KeyBindingSetMapping, EveryByteIsOverwrittenAndNothingElseTouched)
{
    OvInput input;
    KeyBindingSet set;
    CInputMessage message;
    message.mouseDeltaX = 12;
    message.mouseDeltaY = -7;
    message.aiSteering = 1;
    message.aiAngularVelocity[1] = 0.5f;
    // MapToCommands must write zeros for keys that are up and not just ones for keys that are
    // down; otherwise this byte would survive.
    message.lookLeft = 1;  // left over from an earlier caller

    // 17 is forward (command 0) and 15 is turbo (command 6) in the default set, so two bytes are
    // expected.
    Hold(input, {{17, 15}, {}, {}});
    set.MapToCommands(&message, input);
    EXPECT_EQ(Commands(message), (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}));

    Hold(input, {{15}, {}, {}});  // W let go
    set.MapToCommands(&message, input);
    EXPECT_EQ(Commands(message), OnlyCommand(6));

    // The message also carries mouse movement and AI steering, which other code fills in; the
    // mapping has to leave those fields alone.
    EXPECT_EQ(message.mouseDeltaX, 12);
    EXPECT_EQ(message.mouseDeltaY, -7);
    EXPECT_EQ(message.aiSteering, 1);
    EXPECT_FLOAT_EQ(message.aiAngularVelocity[1], 0.5f);

    // A null message must simply return. There is nothing to compare, so the check is that the
    // call comes back.
    set.MapToCommands(nullptr, input);  // nothing to write into
}

TEST(KeyBindingSetMapping, FrameWithoutPollingGivesZeros)
{
    OvInput input;
    Hold(input, {{17, 31, 30}, {0, 1}, {}});
    input.BeginFrame();  // the game lost the foreground: no poll follows
    CInputMessage message;
    // The bytes start as 1, so the zeros expected below must have been written by the mapping and
    // cannot be what the message began with.
    for (int32_t command = 0; command < CInputMessage::kCommandCount; ++command)
        *message.Command(command) = 1;
    KeyBindingSet().MapToCommands(&message, input);
    EXPECT_EQ(Commands(message), OnlyCommand(-1));
}

TEST(KeyBindingSetMapping, CodesOutOfTheirDevicesRangeReadAsUp)
{
    // Codes on the wrong side of each table's bounds: the keyboard takes 0 to 255, the mouse 0 to
    // 7, the joystick 0 to 127. The same code can be good on one device and bad on another: 8 is a
    // key but no mouse button.
    const KeyBinding damaged[] = {{-1, 0, 0}, {256, 0, 0}, {1 << 30, 0, 0}, {8, 1, 0},
                                  {-1, 1, 0}, {128, 0, 1}, {-5, 0, 1}};
    OvInput input;
    // Everything down, so a read past a table would find a held neighbour.
    input.BeginFrame();
    std::memset(input.keyboardNow, 1, sizeof(input.keyboardNow));
    std::memset(input.mouseNow, 1, sizeof(input.mouseNow));
    std::memset(input.joystickNow, 1, sizeof(input.joystickNow));
    for (const KeyBinding& binding : damaged)
        EXPECT_FALSE(KeyBindingSet::IsHeld(binding, input)) << binding.code;
    // The last valid code of each device still reads as held, so the range check does not cut off
    // the end of a table.
    EXPECT_TRUE(KeyBindingSet::IsHeld({255, 0, 0}, input));
    EXPECT_TRUE(KeyBindingSet::IsHeld({7, 1, 0}, input));
    EXPECT_TRUE(KeyBindingSet::IsHeld({127, 0, 1}, input));
}

// Binding records in a temporary file, read back through the game's stream.
class KeyBindingRecordTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time from writing to each
        // other's file.
        path = fs::temp_directory_path() / ("korv-bindings-" + std::to_string(::getpid()) + ".bin");
    }
    void TearDown() override { fs::remove(path); }

    // Writes with the game's stream but reads with a standard one, so a matching mistake in Write
    // and Read cannot hide. The stream is closed first so that the bytes are on disk. The file
    // stays behind, and RoundTripAndNewerVersions reads it straight away.
    std::vector<uint8_t> Written(const KeyBindingSet& set)
    {
        OvFileStream stream;
        EXPECT_TRUE(stream.OpenWrite(path.c_str()));
        set.Write(stream);
        stream.Close();
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void Store(const std::vector<uint8_t>& bytes)
    {
        // Opening for output empties the file, so a shorter record leaves no tail of a longer one.
        // The destructor closes the stream before anyone reads.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Reads one record; returns Read's answer and how many bytes it consumed.
    std::pair<bool, int64_t> ReadInto(KeyBindingSet& set)
    {
        OvFileStream stream;
        EXPECT_TRUE(stream.OpenRead(path.c_str()));
        bool taken = set.Read(stream);
        // Tell after Read shows how far the record was consumed, which matters to whatever is
        // stored behind it.
        return {taken, stream.Tell()};
    }

    fs::path path;
};

// Copies the bytes because the record is packed: values sit at odd offsets such as 53, where a
// cast pointer would be misaligned. The caller must leave four bytes from the offset on.
int32_t Int32At(const std::vector<uint8_t>& bytes, size_t offset)
{
    int32_t value;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

TEST_F(KeyBindingRecordTest, DefaultRecordLayout)
{
    KeyBindingSet set;
    set.invertMouse = 1;
    set.crosshair = 0;
    set.Binding(BindUnused) = {77, 0, 1};
    set.Binding(BindLookLeft) = {5, 1, 0};
    std::vector<uint8_t> bytes = Written(set);
    // 4 bytes of version, 8 slots of 6 bytes, the invert byte, 6 more slots and the crosshair
    // byte: 4 + 48 + 1 + 36 + 1 = 90. A slot is a four-byte code, then the mouse flag and the
    // joystick flag.
    ASSERT_EQ(bytes.size(), 90u);
    EXPECT_EQ(Int32At(bytes, 0), 10);
    EXPECT_EQ(Int32At(bytes, 4), 17);  // slot 0, W
    // Slot n of the first block starts at 4 + 6 * n, so slot 4 is at 28 and its mouse flag at 32.
    EXPECT_EQ(Int32At(bytes, 4 + 4 * 6), 0);  // slot 4, mouse button 0
    EXPECT_EQ(bytes[4 + 4 * 6 + 4], 1);
    EXPECT_EQ(Int32At(bytes, 46), 77);  // slot 7 ends the first block
    EXPECT_EQ(bytes[51], 1);
    EXPECT_EQ(bytes[52], 1);  // invert mouse between slots 7 and 8
    EXPECT_EQ(Int32At(bytes, 53), 5);  // slot 8
    EXPECT_EQ(bytes[57], 1);
    // The second block starts at 53, after the invert byte, so slot 13 is at 53 + 6 * 5 = 83.
    EXPECT_EQ(Int32At(bytes, 83), 19);  // slot 13, R
    EXPECT_EQ(bytes[89], 0);  // the crosshair comes last

    std::vector<uint8_t> defaults = Written(KeyBindingSet());
    EXPECT_EQ(defaults.front(), 10);
    EXPECT_EQ(defaults.back(), 1);
    EXPECT_EQ(defaults[52], 0);
}

TEST_F(KeyBindingRecordTest, RoundTripAndNewerVersions)
{
    KeyBindingSet changed;
    changed.invertMouse = 1;
    changed.crosshair = 0;
    changed.Binding(BindChangeCamera) = {47, 0, 0};
    changed.Binding(BindFireWeapon) = {9, 0, 1};
    std::vector<uint8_t> bytes = Written(changed);

    KeyBindingSet read;
    EXPECT_EQ(ReadInto(read), std::make_pair(true, int64_t{90}));
    EXPECT_EQ(read, changed);

    // The version is stored low byte first, so changing byte 0 turns 10 into 11.
    bytes[0] = 11;  // a later version keeps the version-10 layout
    Store(bytes);
    KeyBindingSet newer;
    EXPECT_EQ(ReadInto(newer), std::make_pair(true, int64_t{90}));
    EXPECT_EQ(newer, changed);
}

TEST_F(KeyBindingRecordTest, OldOrShortRecordsLeaveTheSetAsItWas)
{
    KeyBindingSet changed;
    changed.Binding(BindTurbo) = {57, 0, 0};
    std::vector<uint8_t> full = Written(changed);

    KeyBindingSet mine;
    // Differs both from the defaults and from the stored set, so a reset or a partly taken record
    // would each break the comparison with before.
    mine.Binding(BindMoveForward) = {72, 0, 0};
    const KeyBindingSet before = mine;

    std::vector<uint8_t> old = full;
    // Version 9 is refused as soon as the version is read, hence the four consumed bytes.
    old[0] = 9;
    Store(old);
    EXPECT_EQ(ReadInto(mine), std::make_pair(false, int64_t{4}));  // only the version
    EXPECT_EQ(mine, before);

    // Cuts at the telling places: nothing at all, inside the version, right after it, just before
    // the invert byte, and one byte short of the end. With 89 bytes every binding is readable, so
    // Read must not change the set before the last byte has arrived.
    for (size_t length : {size_t{0}, size_t{3}, size_t{4}, size_t{52}, size_t{89}})
    {
        Store(std::vector<uint8_t>(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(length)));
        // The capture has to exist before the read, since it is the read that traces the message.
        OvDebugTraceCapture capture;
        EXPECT_FALSE(ReadInto(mine).first) << length;
        EXPECT_EQ(mine, before) << length;
        EXPECT_TRUE(capture.Contains("Key bindings")) << length;
    }
}

TEST(KeyBindingSet, CloneAndDefaults)
{
    KeyBindingSet set;
    set.Binding(BindLookUp) = {200, 0, 0};
    set.invertMouse = 1;
    // Clone hands over a new object that the caller owns, so the unique_ptr frees it.
    std::unique_ptr<KeyBindingSet> copy(set.Clone());
    EXPECT_EQ(*copy, set);
    set.SetDefaults();
    EXPECT_EQ(set, KeyBindingSet());
    EXPECT_EQ(set.Binding(BindLookUp).code, 208);
    EXPECT_EQ(set.crosshair, 1);
    // Resetting the original leaves the copy with its own values, so the two share no state.
    EXPECT_NE(*copy, set);
}
TEST(KeyBindingSetCameraKeys, CameraSlotsAreReadAsKeyboardCodes)
{
    OvInput input;
    KeyBindingSet set;
    set.Binding(BindChangeCamera) = {47, 0, 0};
    set.Binding(BindReverseCamera) = {19, 1, 0};  // a mouse flag, yet the race reads key 19

    input.BeginFrame();
    // Changing the camera works on key press events, while the rear view works on held states. The
    // test sets an event and the pending count together, as ConsumeChangeCameraPress is fed from
    // both.
    input.keyboardEvent[46] = 1;  // the old C key
    input.pendingEvents = 1;
    EXPECT_FALSE(set.ConsumeChangeCameraPress(input));
    input.keyboardEvent[47] = 1;
    input.pendingEvents = 2;
    EXPECT_TRUE(set.ConsumeChangeCameraPress(input));
    EXPECT_FALSE(set.ConsumeChangeCameraPress(input));  // once per press

    input.BeginFrame();
    // 19 is past the end of the mouse table, so the remainder gives a valid index. A held mouse
    // button must not turn on the rear view, whatever the binding's flag says.
    input.mouseNow[19 % OvInput::kMouseButtonCount] = 1;
    EXPECT_FALSE(set.IsReverseCameraHeld(input));
    input.keyboardNow[19] = 1;
    EXPECT_TRUE(set.IsReverseCameraHeld(input));

    // Key 0 is held on purpose: code 0 stands for "not bound" and must read as up even then.
    input.keyboardNow[0] = 1;
    set.Binding(BindReverseCamera) = {0, 0, 0};  // no code: no rear view
    EXPECT_FALSE(set.IsReverseCameraHeld(input));
    // One code above the keyboard's 255 and one below 0: both queries must answer no without
    // reading outside the table.
    set.Binding(BindReverseCamera) = {300, 0, 0};
    set.Binding(BindChangeCamera) = {-4, 0, 0};
    EXPECT_FALSE(set.IsReverseCameraHeld(input));
    EXPECT_FALSE(set.ConsumeChangeCameraPress(input));
}
}  // namespace
