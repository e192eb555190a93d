/*
 * Checks that animated model records survive writing and reading, that older layouts still load
 * and that damaged data is refused with a trace. The fixture writes one sample model with the
 * engine's writer before each test, then cuts out its frame tree so that older layouts can be
 * composed around the same tree. Records go through real files, and Read gathers the traces so
 * that a test can check the reason for a failure as well as the failure. The last test goes
 * through the model manager instead, with the shared model hooks replaced for its duration.
 */
#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvFileSystem.h"
#include "Engine/render/OvAnimodel.h"
#include "Engine/render/OvModelManager.h"
#include "tests/Engine/foundation/FileTestSupport.h"
#include "tests/Engine/render/OvExpectNear.h"
#include "tests/Engine/render/OvModelTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Returns the bytes that `write` put into a file at `path`. The stream lives in an inner block, so
// it is flushed and destroyed before the file is read back.
std::vector<uint8_t> Bytes(const std::function<void(OvFileStream&)>& write, const std::filesystem::path& path)
{
    {
        OvFileStream stream;
        EXPECT_TRUE(stream.OpenWrite(path.string().c_str()));
        write(stream);
        EXPECT_TRUE(stream.Flush());
    }
    return ReadWholeFile(path);
}

// Records written by the engine's writer, and older layouts composed around its frame tree.
class OvAnimodelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        beacon.reset(MakeBeacon());
        record = Bytes([&](OvFileStream& s) { ASSERT_TRUE(WriteAnimodelRecord(s, *beacon->RootFrame(), BeaconAnimation())); },
                       directory / "beacon.animodel");
        // A record starts with a 4-byte version, then the tree's size in bytes at offset 4, then
        // the tree itself from offset 8. `tree` receives just those bytes, without the mesh and
        // animation data that follow.
        int32_t size = 0;
        std::memcpy(&size, record.data() + 4, 4);
        tree.assign(record.begin() + 8, record.begin() + 8 + size);
    }

    // A record of the old layouts: every preset with its own count. Frames in stored order.
    std::vector<uint8_t> OldRecord(const std::vector<int32_t>& header, int32_t version)
    {
        // Writes the header words, the tree with its size, the presets and then the trailing
        // fields that `version` calls for. `header` and `version` are separate so that a test can
        // put a marker or a bad version in front of an otherwise regular layout.
        return Bytes(
            [&](OvFileStream& s) {
                for (int32_t word : header)
                    s.WriteInt32(word);
                s.WriteInt32(static_cast<int32_t>(tree.size()));
                s.WriteBytes(tree.data(), static_cast<int32_t>(tree.size()));
                for (const char* frame : {"Root", "Lamp", "Bulb", "Hand"})
                    for (int32_t p = 0; p < kMeshPresetCount; ++p)
                    {
                        // One subset name per preset, such as "old.Lamp.7". The names differ by
                        // frame and preset, so a reader that assigns them in the wrong order is
                        // caught.
                        s.WriteInt32(1);
                        s.WriteString(("old." + std::string(frame) + "." + std::to_string(p)).c_str());
                    }
                // The tail shrinks with the version: version 1 has an integer, a float and a byte,
                // version 2 keeps the float alone, and version 3 has none of them.
                if (version < 2)
                    s.WriteInt32(64);
                if (version < 3)
                    s.WriteFloat(1.0f);
                if (version < 2)
                    s.WriteU8(1);
            },
            directory / "old.animodel");
    }

    // Reads `bytes` as a record; the traces made on the way land in `traces`.
    bool Read(const std::vector<uint8_t>& bytes, OvModel& model)
    {
        WriteWholeFile(directory / "read.animodel", bytes);
        OvFileStream stream;
        EXPECT_TRUE(stream.OpenRead((directory / "read.animodel").string().c_str()));
        // The capture has to exist before the read starts, and its traces are copied out while it
        // is still alive. `traces` is cleared first, so it describes the latest read alone.
        OvDebugTraceCapture capture;
        const bool read = ReadAnimodelRecord(stream, "Models.Test.Beacon", model);
        traces.clear();
        for (const std::string& trace : capture.Traces())
            traces += trace;
        return read;
    }

    // Declared first and so destroyed last, after the members that were filled from its files.
    TempDirectory directory;
    std::unique_ptr<OvModel> beacon;
    std::vector<uint8_t> record, tree;
    std::string traces;
};

TEST_F(OvAnimodelTest, RoundTripKeepsTreeMeshesPresetsAndAnimation)
{
    OvModel model(true);
    ASSERT_TRUE(Read(record, model));
    EXPECT_EQ(model.name, OvString("Models.Test.Beacon"));
    for (const char* name : {"Root", "Arm", "Hand", "Lamp", "Bulb"})
    {
        SCOPED_TRACE(name);
        const OvModelFrame* read = model.FindFrame(name);
        const OvModelFrame* written = beacon->FindFrame(name);
        ASSERT_NE(read, nullptr);
        // Exact equality is intended: the transformation is stored and loaded, not recomputed.
        EXPECT_EQ(read->record.transformation, written->record.transformation);
        EXPECT_EQ(read->Parent() ? read->Parent()->record.name : OvString("-"),
                  written->Parent() ? written->Parent()->record.name : OvString("-"));
        // Compares presence first, so a frame without a mesh must come back without one, and the
        // block below can dereference both pointers.
        ASSERT_EQ(read->mesh != nullptr, written->mesh != nullptr);
        if (read->mesh)
        {
            EXPECT_EQ(read->mesh->subsetCount, written->mesh->subsetCount);
            EXPECT_EQ(read->mesh->VertexCount(), written->mesh->VertexCount());
            EXPECT_EQ(read->mesh->presetNames[29][0], written->mesh->presetNames[29][0]);
        }
    }
    EXPECT_EQ(model.FindFrame("Arm")->Sibling(), model.FindFrame("Lamp")) << "sibling order kept";

    ASSERT_NE(model.Controller(), nullptr);
    const OvAnimationSet& set = model.Controller()->Sets().at(0);
    EXPECT_EQ(set.name, OvString("Spin"));
    EXPECT_EQ(set.duration, 16.0f);
    ASSERT_EQ(set.channels.size(), 2u);
    EXPECT_EQ(set.channels[0].rotations.size(), 5u);
    model.AdvanceAnimation(0.5f, nullptr, true);
    ExpectNear(model.FindFrame("Lamp")->record.transformation.Translation(), {2, 0, 0});
}

TEST_F(OvAnimodelTest, SmallestTreesReadBack)
{
    // Frames with empty names, no meshes and no animation: every stored byte is the least there is,
    // so the reader's size checks must not ask for more.
    OvModelFrame root;
    // The root and three children make the 4 frames counted below.
    for (int i = 0; i < 3; ++i)
        root.AddChild(MakeFrame(""));
    OvAnimationSets sets(1);
    sets[0].channels.resize(2);
    const std::vector<uint8_t> bytes =
        Bytes([&](OvFileStream& s) { ASSERT_TRUE(WriteAnimodelRecord(s, root, sets)); }, directory / "small.animodel");
    OvModel model(true);
    ASSERT_TRUE(Read(bytes, model)) << traces;
    ASSERT_NE(model.RootFrame(), nullptr);
    int frames = 0;
    // The frames have empty names and cannot be told apart by FindFrame, so the tree is walked to
    // count them.
    OvVisitFramesDepthFirst(model.RootFrame(), [&](OvModelFrame&) { ++frames; });
    EXPECT_EQ(frames, 4);
    ASSERT_NE(model.Controller(), nullptr);
    EXPECT_EQ(model.Controller()->Sets()[0].channels.size(), 2u);
    model.AdvanceAnimation(1.0f, nullptr, true);  // channels without a frame or keys do nothing
}

TEST_F(OvAnimodelTest, VersionsAndTheMarker)
{
    // `header` holds the words before the tree size and `layout` picks the trailing fields. For a
    // refused version the layout is of no interest, because the read must stop at the header.
    struct Case { std::vector<int32_t> header; int32_t layout; bool loads; const char* what; };
    const Case cases[] = {
        {{11000, 2}, 2, true, "the marker, then version 2"},
        {{1}, 1, true, "version 1 with its ignored fields"},
        {{2}, 2, true, "version 2"},
        {{4}, 2, false, "a version above 3"},
        {{0}, 2, false, "version 0"},
        {{-1}, 2, false, "a negative version"},
        {{11000, 11000, 2}, 2, false, "the marker is skipped once only"},
    };
    for (const Case& c : cases)
    {
        // In the first case 11000 is passed over and 2 is the version. In the last case the second
        // 11000 is itself taken as the version and refused for being above 3.
        SCOPED_TRACE(c.what);
        OvModel model(true);
        EXPECT_EQ(Read(OldRecord(c.header, c.layout), model), c.loads);
        if (!c.loads)
        {
            // A refused record must leave the model without a root frame, not with a partly built
            // tree.
            EXPECT_EQ(model.RootFrame(), nullptr);
            EXPECT_NE(traces.find("Invalid version of animodel"), std::string::npos);
            continue;
        }
        // Field 4 in its stored order: a frame, its sibling chain, then the first child.
        for (const char* frame : {"Root", "Lamp", "Bulb", "Hand"})
            EXPECT_EQ(model.FindFrame(frame)->mesh->presetNames[7][0], OvString(("old." + std::string(frame) + ".7").c_str()));
    }
}

TEST_F(OvAnimodelTest, DamagedRecordsFailWithATrace)
{
    // Copies the good record and overwrites four bytes at `at`, so each case has a single fault.
    // Offset 4 is the tree size, 8 the first bytes of the tree and 16 the frame count.
    auto patched = [&](size_t at, int32_t value) {
        std::vector<uint8_t> bytes = record;
        std::memcpy(bytes.data() + at, &value, 4);
        return bytes;
    };
    // Version 3 and a tree size of 16, followed by exactly 16 characters. The size is therefore
    // correct, and the contents of the tree must be what gets refused.
    std::vector<uint8_t> foreign = {3, 0, 0, 0, 16, 0, 0, 0};
    for (char c : std::string("xof 0303txt 0032"))
        foreign.push_back(static_cast<uint8_t>(c));

    // Sizes and counts are tried both negative and at the largest int32, where a reader that adds
    // to the value before comparing it would overflow.
    struct Case { std::vector<uint8_t> bytes; const char* trace; };
    const Case cases[] = {
        {patched(4, -5), "bad frame tree size"},
        {patched(4, 0x7fffffff), "bad frame tree size"},
        {patched(16, 0x7fffffff), "bad frame count"},
        {patched(16, -1), "bad frame count"},
        {patched(8, 0x20666f78), "not in the engine's format"},
        {foreign, "not in the engine's format"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.trace);
        OvModel model(true);
        EXPECT_FALSE(Read(c.bytes, model));
        EXPECT_NE(traces.find(c.trace), std::string::npos) << traces;
        EXPECT_EQ(model.RootFrame(), nullptr);
    }

    // Cut anywhere, the record fails cleanly.
    for (size_t keep = 0; keep < record.size(); keep += 5)
    {
        // A step of 5 makes the cuts fall at all four positions within a 4-byte field. `keep`
        // stays below the full size, so each of these reads must fail; the trace is not checked
        // because it depends on where the cut falls.
        OvModel model(true);
        EXPECT_FALSE(Read(std::vector<uint8_t>(record.begin(), record.begin() + keep), model)) << keep;
    }
}

TEST_F(OvAnimodelTest, ManagerPrefersMeshesAndBuildsNewModels)
{
    WriteWholeFile(directory / "Models/Test/Beacon.animodel", record);
    WriteWholeFile(directory / "Models/Test/Both.animodel", record);
    // The text is no mesh record; the mesh for this name comes from the getMesh hook below.
    WriteWholeFile(directory / "Models/Test/Both.mesh", std::string("stands for a mesh"));
    WriteWholeFile(directory / "Models/Test/Broken.animodel", std::vector<uint8_t>(record.begin(), record.begin() + 40));
    OvFileSystem files(directory.Ov());

    // The hooks are shared by the whole program and the lambdas below refer to locals of this
    // test, so the saved set is put back at the end.
    const OvModelHooks saved = OvModelHooks::Shared();
    auto staticMesh = SphereMesh({0, 0, 0}, 1, 2);
    // Hands out a plain pointer while `staticMesh` keeps ownership; the model is expected to hold
    // that same pointer.
    OvModelHooks::Shared().getMesh = [&](const OvString& name) {
        return name == OvString("Models.Test.Both") ? staticMesh.get() : nullptr;
    };
    std::vector<int32_t> presets;
    OvModelHooks::Shared().resolvePreset = [&](const OvMeshData&, int32_t preset) { presets.push_back(preset); };

    OvModelManager& manager = OvModelManager::Instance();
    std::unique_ptr<OvModel> both(manager.LoadModel(files, "Models.Test.Both", 3));
    ASSERT_NE(both, nullptr);
    // An animodel of the same name exists too, so a model that is not animated shows that the mesh
    // was chosen.
    EXPECT_FALSE(both->IsAnimated());
    EXPECT_EQ(both->mesh, staticMesh.get());
    // The requested preset reaches the hook unchanged, and exactly once.
    EXPECT_EQ(presets, std::vector<int32_t>{3});

    std::unique_ptr<OvModel> first(manager.LoadModel(files, "Models.Test.Beacon", 0));
    std::unique_ptr<OvModel> second(manager.LoadModel(files, "Models.Test.Beacon", 0));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(first->IsAnimated());
    EXPECT_NE(first->RootFrame(), second->RootFrame()) << "no cache: every load builds a model";

    {
        OvDebugTraceCapture quiet;
        EXPECT_EQ(manager.LoadModel(files, "Models.Test.Broken", 0), nullptr);
    }
    EXPECT_EQ(manager.LoadModel(files, "Models.Test.Missing", 0), nullptr);
    EXPECT_EQ(manager.LoadModel(files, "", 0), nullptr);
    // Both.animodel is still a good record, yet the load must give null: once the mesh is chosen
    // there is no falling back to the animated model.
    OvModelHooks::Shared().getMesh = nullptr;
    EXPECT_EQ(manager.LoadModel(files, "Models.Test.Both", 0), nullptr) << "a mesh that cannot be had";
    OvModelHooks::Shared() = saved;
}
}  // namespace
