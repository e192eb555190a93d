/*
 * Checks the control record that carries one frame of input: its command bytes, mouse deltas and
 * AI steering values. The tests fill a record through FullRecord, then reset or copy it and
 * compare the result field by field, with ExpectEmpty standing for the zeroed state. Commands are
 * reached both by name and by index, so the index order is pinned first and the other tests loop
 * over it. The last test works on the shared global record and leaves it empty.
 */
#include "game/race/CInputMessage.h"

#include <gtest/gtest.h>

namespace
{
// Every field set, each to its own value.
CInputMessage FullRecord()
{
    // The commands all get 1 while the other fields get distinct nonzero values, so a field that a
    // reset or copy misses, or takes from its neighbour, shows up.
    CInputMessage record;
    for (int32_t index = 0; index < CInputMessage::kCommandCount; ++index)
        *record.Command(index) = 1;
    record.mouseDeltaX = -140;
    record.mouseDeltaY = 35;
    record.aiSteering = 1;
    record.aiAngularVelocity[0] = 0.5f;
    record.aiAngularVelocity[1] = -1.25f;
    record.aiAngularVelocity[2] = 3.0f;
    return record;
}

void ExpectEmpty(const CInputMessage& record)
{
    for (int32_t index = 0; index < CInputMessage::kCommandCount; ++index)
        EXPECT_EQ(*record.Command(index), 0) << index;
    EXPECT_EQ(record.mouseDeltaX, 0);
    EXPECT_EQ(record.mouseDeltaY, 0);
    EXPECT_EQ(record.aiSteering, 0);
    for (float component : record.aiAngularVelocity)
        EXPECT_EQ(component, 0.0f);
}

TEST(CInputMessage, CommandsAreTheThirteenControlBytesInFieldOrder)
{
    CInputMessage record;
    // Addresses are compared, not values: Command must return a pointer into the record itself, so
    // that writing through it changes the named field.
    uint8_t* const expected[] = {
        &record.moveForward, &record.moveBackward, &record.rotateLeft, &record.rotateRight,
        &record.fireWeapon,  &record.fireMine,     &record.turbo,      &record.lookLeft,
        &record.lookRight,   &record.lookUp,       &record.lookDown,   &record.changeCamera,
        &record.reverseCamera,
    };
    ASSERT_EQ(std::size(expected), static_cast<size_t>(CInputMessage::kCommandCount));
    for (int32_t index = 0; index < CInputMessage::kCommandCount; ++index)
        EXPECT_EQ(record.Command(index), expected[index]) << index;
    // An index just outside either end gives null, not a neighbouring field.
    EXPECT_EQ(record.Command(-1), nullptr);
    EXPECT_EQ(record.Command(CInputMessage::kCommandCount), nullptr);
}

TEST(CInputMessage, StartsEmptyAndResetEmptiesEveryField)
{
    ExpectEmpty(CInputMessage());

    CInputMessage record = FullRecord();
    record.Reset();
    ExpectEmpty(record);
}

TEST(CInputMessage, ARecordResetTwiceAndCopiedOverAFullOneLeavesItEmpty)
{
    CInputMessage global = FullRecord();
    global.Reset();
    global.Reset();
    CInputMessage craft = FullRecord();
    craft.CopyFrom(global);
    ExpectEmpty(craft);
}

TEST(CInputMessage, CopyTakesEveryFieldOfTheOther)
{
    CInputMessage source = FullRecord();
    // FullRecord sets every command to 1, so without these zeros a copy that merely set all the
    // commands would pass.
    source.lookUp = 0;  // a mix of set and clear bytes
    source.fireMine = 0;
    CInputMessage craft;
    craft.CopyFrom(source);
    for (int32_t index = 0; index < CInputMessage::kCommandCount; ++index)
        EXPECT_EQ(*craft.Command(index), *source.Command(index)) << index;
    EXPECT_EQ(craft.mouseDeltaX, -140);
    EXPECT_EQ(craft.mouseDeltaY, 35);
    EXPECT_EQ(craft.aiSteering, 1);
    EXPECT_EQ(craft.aiAngularVelocity[0], 0.5f);
    EXPECT_EQ(craft.aiAngularVelocity[1], -1.25f);
    EXPECT_EQ(craft.aiAngularVelocity[2], 3.0f);
}

TEST(CInputMessage, TheGlobalRecordIsOneObject)
{
    CInputMessage& global = CInputMessage::Global();
    EXPECT_EQ(&global, &CInputMessage::Global());
    global.moveForward = 1;
    global.Reset();
    ExpectEmpty(CInputMessage::Global());
}
}  // namespace
