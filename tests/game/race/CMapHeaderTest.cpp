// The map header record at every version, the per-map settings and the map name helpers.

#include "Engine/render/OvRenderDevice.h"
#include "game/race/CMap.h"
#include "game/race/CStartLocation.h"
#include "game/race/MapNames.h"
#include "tests/game/race/MapTestSupport.h"

#include <gtest/gtest.h>

namespace {

using MapHeaderTest = MapFolderFixture;

void ExpectColor(const OvVector4& color, float r, float g, float b, float a)
{
    EXPECT_FLOAT_EQ(color.x, r);
    EXPECT_FLOAT_EQ(color.y, g);
    EXPECT_FLOAT_EQ(color.z, b);
    EXPECT_FLOAT_EQ(color.w, a);
}

// The fields every version holds, up to the fog: texts, spare value, ambient, fog.
RecordBytes HeadOfRecord(int32_t version)
{
    // Fields go in file order, and each version test adds or drops a field at its own place. A new
    // field must be inserted where the reader expects it, or everything after it shifts.
    RecordBytes r;
    r.I32(version);
    if (version >= 11)
        r.Str("Stored name");
    r.Str("desc").Str("t3").Str("t4");
    // The 99 is filler that the reader must skip in these versions. The 7 after it is the value
    // that ends up in spareValue, so a wrong skip is seen at once.
    if (version >= 2 && version <= 16)
        r.F32(99.0f);
    r.F32(7.0f).Str("t5");
    if (version >= 3)
        r.F32(0.1f).F32(0.2f).F32(0.3f).F32(0.4f);
    if (version >= 4)
    {
        // On flag, start and end, then minimum and maximum from version 15 on, then the colour.
        // Before version 15 the reader has to leave out the two limits.
        r.U8(1).F32(100.0f).F32(900.0f);
        if (version >= 15)
            r.F32(0.25f).F32(0.75f);
        r.F32(0.5f).F32(0.6f).F32(0.7f).F32(0.8f);
    }
    // Eight floats are two colours of four components, which are read and thrown away. They again
    // hold 99, so they can't pass for a field that is kept.
    if (version >= 5 && version <= 8)
        r.Floats(8, 99.0f);
    return r;
}

// Writes the record to a scratch file and reads it into the map's header, returning what Read
// returned. A successful read must also stop exactly at the end of the record.
bool ReadHeader(CMap& map, const RecordBytes& record)
{
    ScratchFile file;
    OvFileStream stream;
    RecordBytes withTail = record;
    // Marker right behind the record. If Read takes one byte too few or too many, the next
    // ReadInt32 no longer yields this number.
    withTail.I32(0x7A7A7A7A);
    if (!file.OpenWith(stream, withTail))
        return false;
    const bool ok = map.header.Read(stream);
    // The marker is only read after a successful Read; a failed one may stop anywhere, so its
    // position is not checked.
    EXPECT_TRUE(!ok || stream.ReadInt32() == 0x7A7A7A7A) << "the record's bytes were not read exactly";
    return ok;
}

}  // namespace

TEST_F(MapHeaderTest, WrittenHeaderReadsBackThroughAHeaderOnlyFile)
{
    CMap written;
    CMapHeader& h = written.header;
    h.displayName = "Name", h.description = "Description", h.text3 = "three", h.text4 = "four", h.text5 = "five";
    h.spareValue = 3.5f;
    h.ambientColor = {0.1f, 0.2f, 0.3f, 0.4f};
    h.fogOn = 1, h.fogStart = 10.0f, h.fogEnd = 20.0f, h.fogMinimum = 0.1f, h.fogMaximum = 0.9f;
    h.fogColor = {0.5f, 0.6f, 0.7f, 0.8f};
    h.nearPlane = 2.0f, h.farPlane = 3000.0f;
    h.screenValues[0] = 0.5f, h.screenValues[1] = 1.5f, h.screenValues[2] = 2.5f;
    h.brightness = 0.125f, h.contrast = 0.25f;
    written.allLights = 1, written.renderDistance1 = 600.0f, written.renderDistance2 = 1200.0f;
    // The header goes to a file of its own, with no actors behind it. No .tmp file may remain
    // beside it after a successful save.
    ASSERT_TRUE(written.SaveHeader(MapFile("_saved")));
    EXPECT_FALSE(std::filesystem::exists("Maps/_saved.map.tmp"));
    // An empty path and a folder that does not exist both make the save report failure.
    EXPECT_FALSE(written.SaveHeader(""));
    EXPECT_FALSE(written.SaveHeader("no-such-folder/x.map"));

    CMap read;
    ASSERT_TRUE(read.LoadHeader("_saved"));
    const CMapHeader& r = read.header;
    // The test never sets a version: a new header already has 18, and that is what gets written.
    EXPECT_EQ(r.version, 18);
    EXPECT_EQ(r.displayName, "Name");
    EXPECT_EQ(r.description, "Description");
    EXPECT_EQ(r.text3, "three");
    EXPECT_EQ(r.text4, "four");
    EXPECT_EQ(r.text5, "five");
    EXPECT_FLOAT_EQ(r.spareValue, 3.5f);
    ExpectColor(r.ambientColor, 0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_EQ(r.fogOn, 1);
    EXPECT_FLOAT_EQ(r.fogStart, 10.0f);
    EXPECT_FLOAT_EQ(r.fogEnd, 20.0f);
    EXPECT_FLOAT_EQ(r.fogMinimum, 0.1f);
    EXPECT_FLOAT_EQ(r.fogMaximum, 0.9f);
    ExpectColor(r.fogColor, 0.5f, 0.6f, 0.7f, 0.8f);
    EXPECT_FLOAT_EQ(r.nearPlane, 2.0f);
    EXPECT_FLOAT_EQ(r.farPlane, 3000.0f);
    EXPECT_FLOAT_EQ(r.screenValues[0], 0.5f);
    EXPECT_FLOAT_EQ(r.screenValues[1], 1.5f);
    EXPECT_FLOAT_EQ(r.screenValues[2], 2.5f);
    EXPECT_FLOAT_EQ(r.brightness, 0.125f);
    EXPECT_FLOAT_EQ(r.contrast, 0.25f);
    EXPECT_EQ(read.allLights, 1);
    EXPECT_FLOAT_EQ(read.renderDistance1, 600.0f);
    EXPECT_FLOAT_EQ(read.renderDistance2, 1200.0f);
}

TEST_F(MapHeaderTest, OlderVersionsReadTheirFieldsAndKeepTheRest)
{
    {
        // Version 1: texts and spare value only.
        CMap map;
        // The closing I32(0) is the count of start locations, which follows the fog part in these
        // records even in version 1.
        ASSERT_TRUE(ReadHeader(map, HeadOfRecord(1).I32(0)));
        EXPECT_EQ(map.header.version, 1);
        EXPECT_EQ(map.header.description, "desc");
        EXPECT_FLOAT_EQ(map.header.spareValue, 7.0f);
        // Ambient colour and far plane are not in a version 1 record, so they keep the values of a
        // new header.
        ExpectColor(map.header.ambientColor, 1, 1, 1, 1);
        EXPECT_FLOAT_EQ(map.header.farPlane, 2000.0f);
    }
    {
        // Version 8: the two dropped colours, legacy texts, screen values; no name yet.
        CMap map;
        map.header.displayName = "kept";
        // After the zero count comes 1500 as the far plane, with no near plane before it, then the
        // two legacy texts and the three screen values.
        ASSERT_TRUE(ReadHeader(map, HeadOfRecord(8).I32(0).F32(1500.0f).Str("legacy1").Str("legacy2").F32(3).F32(4).F32(5)));
        EXPECT_EQ(map.header.displayName, "kept");
        EXPECT_EQ(map.header.fogOn, 1);
        EXPECT_FLOAT_EQ(map.header.fogMinimum, 0.0f);
        // Getting this colour right shows that the eight filler floats after it were skipped, not
        // taken for the fog colour.
        ExpectColor(map.header.fogColor, 0.5f, 0.6f, 0.7f, 0.8f);
        EXPECT_FLOAT_EQ(map.header.farPlane, 1500.0f);
        EXPECT_EQ(map.header.legacyText1, "legacy1");
        EXPECT_EQ(map.header.legacyText2, "legacy2");
        EXPECT_FLOAT_EQ(map.header.screenValues[2], 5.0f);
    }
    {
        // Version 13: render distances, no near plane (stays 1.0); an empty stored name is ignored.
        CMap map;
        map.header.displayName = "kept";
        RecordBytes r = HeadOfRecord(13);
        // Bytes 0 to 3 hold the version and 4 to 5 the length of the name, so the text starts at
        // byte 6. An empty text has neither characters nor a closing 0 byte, hence the 12 bytes
        // erased below.
        r.bytes[4] = 0, r.bytes[5] = 0;  // name length 0
        r.bytes.erase(r.bytes.begin() + 6, r.bytes.begin() + 6 + 12);  // its 11 bytes and the 0 byte
        // After the screen values, the U8 is allLights and the last two floats are the render
        // distances.
        ASSERT_TRUE(ReadHeader(map, r.I32(0).F32(1500.0f).F32(3).F32(4).F32(5).U8(1).F32(300).F32(700)));
        EXPECT_EQ(map.header.displayName, "kept");
        EXPECT_FLOAT_EQ(map.header.nearPlane, 1.0f);
        EXPECT_EQ(map.allLights, 1);
        EXPECT_FLOAT_EQ(map.renderDistance2, 700.0f);
    }
    {
        // Version 14: a near plane below 1 reads as 1.
        CMap map;
        // The 0.2 before the far plane is the stored near plane, which version 13 did not have
        // yet.
        ASSERT_TRUE(ReadHeader(map, HeadOfRecord(14).I32(0).F32(0.2f).F32(1500.0f).F32(3).F32(4).F32(5).U8(0).F32(300).F32(700)));
        EXPECT_EQ(map.header.displayName, "Stored name");
        EXPECT_FLOAT_EQ(map.header.nearPlane, 1.0f);
    }
    {
        // Version 17: three start locations in the header are read past and dropped.
        RecordBytes starts = MapFolderFixture::Written([](OvFileStream& out) {
            // Same layout as in a real header: the count, then each location as it serializes
            // itself.
            out.WriteInt32(3);
            for (int32_t i = 1; i <= 3; ++i)
            {
                CStartLocation location;
                location.startIndex = i;
                location.Serialize(out);
            }
        });
        CMap map;
        // From version 17, brightness and contrast (0.5 and 0.6) stand between the screen values
        // and allLights. The near plane follows the start locations directly, so it reads as 4
        // only if all three were passed over to the byte.
        ASSERT_TRUE(ReadHeader(map, HeadOfRecord(17).Append(starts).F32(4.0f).F32(1500.0f).F32(3).F32(4).F32(5).F32(0.5f).F32(0.6f).U8(0).F32(300).F32(700)));
        EXPECT_FLOAT_EQ(map.header.nearPlane, 4.0f);
        EXPECT_FLOAT_EQ(map.header.fogMaximum, 0.75f);
        EXPECT_FLOAT_EQ(map.header.contrast, 0.6f);
        EXPECT_EQ(map.AllActors().Count(), 0);
    }
}

TEST_F(MapHeaderTest, CutRecordLeavesTheHeaderAsItWas)
{
    {
        // A negative count of start locations holds none, and the record goes on after it.
        CMap map;
        // The count is not followed by any location data, so the 4.0 right after it must land in
        // the near plane.
        ASSERT_TRUE(ReadHeader(map, HeadOfRecord(17).I32(-3).F32(4.0f).F32(1500.0f).F32(3).F32(4).F32(5).F32(0.5f).F32(0.6f).U8(0).F32(300).F32(700)));
        EXPECT_FLOAT_EQ(map.header.nearPlane, 4.0f);
    }
    // Behind the count there are only the four marker bytes ReadHeader adds, too few for a start
    // location, so the read fails.
    const RecordBytes full = HeadOfRecord(17).I32(2);  // promises two start locations, holds none
    CMap map;
    map.header.description = "before";
    EXPECT_FALSE(ReadHeader(map, full));
    // The record's own description, "desc", was read well before the failure. That "before"
    // survives shows that a read takes effect as a whole or not at all.
    EXPECT_EQ(map.header.description, "before");
    EXPECT_EQ(map.header.version, 18);
    RecordBytes cut = HeadOfRecord(4);
    // With three bytes cut and four marker bytes added, the fog colour can still be filled, but
    // just one byte is left for the count that follows. The read fails there, after the fog flag 1
    // was read, and fogOn must still be 0.
    cut.bytes.resize(cut.bytes.size() - 3);
    EXPECT_FALSE(ReadHeader(map, cut));
    EXPECT_EQ(map.header.description, "before");
    EXPECT_EQ(map.header.fogOn, 0);
}

TEST_F(MapHeaderTest, SettingsComeFromTheConfigurationUnlessTheNameIsPrivate)
{
    // Two sections with gaps: the colour has two of its four components and the lap times two of
    // five. The name with a leading underscore gets a section too, to show that it is ignored.
    LoadIni("Maps", "[Canyon (night)]\nUnlockID=4\nLoadScreenColor=255,128\nLapTime=70,69\n"
                    "[_hidden]\nUnlockID=9\n");
    CMap written;
    written.header.displayName = "Stored";
    written.header.description = "Stored text";
    ASSERT_TRUE(written.SaveHeader(MapFile("Canyon (night)")));
    ASSERT_TRUE(written.SaveHeader(MapFile("_hidden")));

    CMap map;
    ASSERT_TRUE(map.LoadHeader("Canyon (night)"));
    // The stored name and description give way to text keys built from the map's name. The name
    // key carries the variant, while the description key uses the base name alone.
    EXPECT_EQ(map.header.displayName, "Maps: Canyon: NAME\n/UI: night/");
    EXPECT_EQ(map.header.description, "Maps: Canyon: DESC");
    EXPECT_EQ(map.header.unlockId, 4);
    // Components are scaled from 0..255 to 0..1, so 128 becomes about 0.502. The missing blue and
    // alpha stay at 1.
    ExpectColor(map.header.loadScreenColor, 1.0f, 128.0f * 0.003921568859368563f, 1.0f, 1.0f);
    EXPECT_NEAR(map.header.loadScreenColor.y, 0.50196f, 1e-5f);
    // 70 and 69 come from the section; the other three targets are not given there and keep their
    // defaults.
    const float targets[5] = {70.0f, 69.0f, 58.0f, 0.5f, 0.4f};
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(map.header.lapTimeTargets[i], targets[i]);

    CMap hidden;
    ASSERT_TRUE(hidden.LoadHeader("_hidden"));
    EXPECT_EQ(hidden.header.displayName, "Stored");
    EXPECT_EQ(hidden.header.description, "Stored text");
    // UnlockID=9 from the section must not arrive: the id stays at -1, as for a map with no
    // section at all.
    EXPECT_EQ(hidden.header.unlockId, -1);

    // A missing file leaves the record's fields alone and still takes the settings.
    CMap missing;
    missing.header.description = "untouched";
    missing.header.farPlane = 123.0f;
    // A missing file still counts as success, and the name key is built all the same. Only an
    // empty map name fails.
    EXPECT_TRUE(missing.LoadHeader("Nowhere"));
    EXPECT_FLOAT_EQ(missing.header.farPlane, 123.0f);
    EXPECT_EQ(missing.header.displayName, "Maps: Nowhere: NAME\n");
    EXPECT_EQ(missing.header.unlockId, -1);
    ExpectColor(missing.header.loadScreenColor, 1.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_FALSE(missing.LoadHeader(""));
}

TEST(MapNamesTest, BaseNamesVariantsAndDisplayNames)
{
    struct NameCase
    {
        const char* name;
        const char* base;
        bool day, night, reverse;
        const char* display;
    };
    // The suffixes are recognised in either order, but the display name always lists day or night
    // before reverse.
    const NameCase cases[] = {
        {"Canyon", "Canyon", false, false, false, "Maps: Canyon: NAME\n"},
        {"Canyon (night)_reverse", "Canyon", false, true, true, "Maps: Canyon: NAME\n/UI: night/UI: reverse/"},
        {"Canyon_reverse (day)", "Canyon", true, false, true, "Maps: Canyon: NAME\n/UI: day/UI: reverse/"},
        {"Canyon (day)", "Canyon", true, false, false, "Maps: Canyon: NAME\n/UI: day/"},
    };
    for (const NameCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MapBaseName(c.name), c.base);
        const MapVariants v = MapVariantFlags(c.name);
        EXPECT_EQ(v.day, c.day);
        EXPECT_EQ(v.night, c.night);
        EXPECT_EQ(v.reverse, c.reverse);
        EXPECT_EQ(MapDisplayName(c.name), c.display);
    }
}

TEST(MapNamesTest, LapTimesKeepTargetsOfEmptyOrUnreadableFields)
{
    float targets[5] = {60.0f, 59.0f, 58.0f, 0.5f, 0.4f};
    // Field by field: 70 is taken, the empty one keeps 59, "x" keeps 58, 0.25 is taken, and the
    // absent fifth keeps 0.4. A skipped field still uses up its position, so 0.25 goes to the
    // fourth target.
    ParseLapTimes("70,,x,0.25", targets);
    const float expected[5] = {70.0f, 59.0f, 58.0f, 0.25f, 0.4f};
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(targets[i], expected[i]) << i;
}

TEST_F(MapHeaderTest, ApplyHandsLightAndFogToTheRenderDevice)
{
    CMap map;
    map.header.ambientColor = {0.1f, 0.2f, 0.3f, 1.0f};
    map.header.fogOn = 1;
    map.header.fogStart = 50.0f, map.header.fogEnd = 900.0f, map.header.fogMinimum = 0.2f, map.header.fogMaximum = 0.8f;
    map.header.fogColor = {0.5f, 0.6f, 0.7f, 1.0f};
    // Apply copies into the global render device, whose fields can be read back here. The four fog
    // numbers all differ, so swapped start and end or minimum and maximum would be noticed.
    map.header.Apply();
    EXPECT_FLOAT_EQ(gRenderDevice.ambientColor[1], 0.2f);
    EXPECT_EQ(gRenderDevice.fogEnabled, 1);
    EXPECT_FLOAT_EQ(gRenderDevice.fogStart, 50.0f);
    EXPECT_FLOAT_EQ(gRenderDevice.fogEnd, 900.0f);
    EXPECT_FLOAT_EQ(gRenderDevice.fogMin, 0.2f);
    EXPECT_FLOAT_EQ(gRenderDevice.fogMax, 0.8f);
    EXPECT_FLOAT_EQ(gRenderDevice.fogColor[2], 0.7f);
}
