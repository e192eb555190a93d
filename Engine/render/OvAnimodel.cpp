/*
 * Reads and writes the animated model record. Reading goes from the version and tree size to the
 * frame tree with its meshes and animation sets, then to the material presets, and hands the
 * result to the model as the last step. Writing produces the same layout, filling in the tree size
 * once the tree is out. Both directions share FramesWithMeshes, whose order is the sole link
 * between a preset block and its frame. Counts are checked against a limit and the bytes left
 * before memory is sized by them.
 */
#include "Engine/render/OvAnimodel.h"

#include "Engine/foundation/OvDebug.h"
#include "Engine/render/OvMeshData.h"
#include "Engine/render/OvModel.h"

#include <vector>

namespace
{
// Returns false so that a caller can trace the reason and leave in one statement.
bool Fail(const OvString& name, const char* why)
{
    OvDebugTrace("Corrupt animodel %s: %s\n", name.Text(), why);
    return false;
}

// Bytes one key of each kind takes: the time and the value.
constexpr int64_t kVectorKeyBytes = 4 + 12;
constexpr int64_t kRotationKeyBytes = 4 + 16;
// The smallest stored frame, set and channel (empty names, no mesh, no keys): the bound a count
// is checked against.
constexpr int64_t kLeastFrameBytes = 2 + 4 + 64 + 1;
// An empty name takes 2 bytes; the rate, the duration and the channel count take 4 each, 14 in
// all.
constexpr int64_t kLeastSetBytes = 2 + 4 + 4 + 4;
// The name, then the three key counts for positions, rotations and scales: also 14.
constexpr int64_t kLeastChannelBytes = 2 + 3 * 4;

// Reads an element count and checks that that many elements of at least `elementBytes` each fit
// in what is left of the stream.
bool ReadCount(OvFileStream& stream, int64_t elementBytes, int32_t limit, int32_t& count)
{
    // A plain read past the end gives 0, which would pass for an empty list.
    count = -1;
    if (stream.Read(&count, 4) != 4)
        return false;
    // The product is 64-bit because `elementBytes` is, so a huge count cannot wrap round and pass.
    // With 100 bytes left and 20-byte rotation keys, 5 is accepted and 6 refused.
    return count >= 0 && count <= limit && count * elementBytes <= stream.Remaining();
}

// The count is checked before the resize, so a corrupt one cannot ask for more keys than the
// stream could hold. SampleKeys searches the keys by bisection and relies on the time order
// enforced here.
template <typename Value>
bool ReadKeys(OvFileStream& stream, int64_t keyBytes, std::vector<OvAnimationKey<Value>>& keys)
{
    int32_t count = 0;
    if (!ReadCount(stream, keyBytes, INT32_MAX, count))
        return false;
    keys.resize(static_cast<size_t>(count));
    float previous = -1e30f;
    for (auto& key : keys)
    {
        key.time = stream.ReadFloat();
        stream.Read(&key.value, static_cast<int32_t>(sizeof(Value)));
        // Equal times pass, so two keys may share a tick; the sampler then uses the later one
        // between the ends.
        if (!(key.time >= previous))
            return false;  // keys must be in time order (NaN included)
        previous = key.time;
    }
    return true;
}

// Mirrors ReadKeys but does not test the order: unsorted keys would be written and then refused on
// loading.
template <typename Value>
void WriteKeys(OvFileStream& stream, const std::vector<OvAnimationKey<Value>>& keys)
{
    stream.WriteInt32(static_cast<int32_t>(keys.size()));
    for (const auto& key : keys)
    {
        stream.WriteFloat(key.time);
        stream.WriteBytes(&key.value, static_cast<int32_t>(sizeof(Value)));
    }
}

bool ReadAnimationSets(OvFileStream& stream, OvAnimationSets& sets)
{
    int32_t setCount = 0;
    if (!ReadCount(stream, kLeastSetBytes, kFrameTreeMaxSets, setCount))
        return false;
    sets.resize(static_cast<size_t>(setCount));
    for (OvAnimationSet& set : sets)
    {
        int32_t channelCount = 0;
        if (!stream.ReadString(set.name))
            return false;
        // Covers the rate and the duration, which are read without a check of their own.
        if (stream.Remaining() < 8)
            return false;
        set.ticksPerSecond = stream.ReadFloat();
        set.duration = stream.ReadFloat();
        // Written as negated comparisons so that NaN is refused too. A rate of 0 is an error,
        // while a duration of 0 is valid and holds the first pose.
        if (!(set.ticksPerSecond > 0.0f) || !(set.duration >= 0.0f))
            return false;
        if (!ReadCount(stream, kLeastChannelBytes, kFrameTreeMaxFrames, channelCount))
            return false;
        set.channels.resize(static_cast<size_t>(channelCount));
        for (OvAnimationChannel& channel : set.channels)
        {
            if (!stream.ReadString(channel.frameName) || !ReadKeys(stream, kVectorKeyBytes, channel.positions) ||
                !ReadKeys(stream, kRotationKeyBytes, channel.rotations) ||
                !ReadKeys(stream, kVectorKeyBytes, channel.scales))
                return false;
        }
    }
    return true;
}

// The frame tree from the stream's position; frames come parent first, so each parent index points
// back at a frame already read. On failure `root` is null.
bool ReadFrameTree(OvFileStream& stream, const OvString& name, std::unique_ptr<OvModelFrame>& root,
                   OvAnimationSets& sets)
{
    if (static_cast<uint32_t>(stream.ReadInt32()) != kFrameTreeMagic)
        return Fail(name, "the frame tree is not in the engine's format");
    if (stream.ReadInt32() != 1)
        return Fail(name, "unknown frame tree version");
    int32_t frameCount = 0;
    if (!ReadCount(stream, kLeastFrameBytes, kFrameTreeMaxFrames, frameCount) || frameCount == 0)
        return Fail(name, "bad frame count");

    // Frames by file index, to resolve parents; the pointers do not own anything, the tree under
    // `root` does.
    std::vector<OvModelFrame*> frames;
    frames.reserve(static_cast<size_t>(frameCount));
    for (int32_t i = 0; i < frameCount; ++i)
    {
        auto frame = std::make_unique<OvModelFrame>();
        if (!stream.ReadString(frame->record.name))
            return Fail(name, "truncated frame");
        // The parent index, the matrix and the mesh flag, 69 bytes, are read below without further
        // checks.
        if (stream.Remaining() < 4 + 64 + 1)
            return Fail(name, "truncated frame");
        const int32_t parentIndex = stream.ReadInt32();
        // The first frame must be the root and the others need an earlier parent: frame 3 may name
        // 0, 1 or 2. That rules out cycles and a second root, and keeps the lookup in `frames`
        // within range.
        if (i == 0 ? parentIndex != -1 : (parentIndex < 0 || parentIndex >= i))
            return Fail(name, "a frame's parent does not come before it");
        stream.ReadMatrix(&frame->record.transformation.m[0][0]);
        const uint8_t hasMesh = stream.ReadU8();
        if (hasMesh)
        {
            auto container = std::make_unique<OvModelMeshContainer>();
            container->name = frame->record.name;
            if (stream.Remaining() < 4)
                return Fail(name, "truncated frame");
            container->materialCount = stream.ReadInt32();
            auto mesh = std::make_shared<OvMeshData>();
            if (!ReadMeshRecord(stream, frame->record.name, *mesh))
                return Fail(name, "a frame's mesh cannot be read");
            if (container->materialCount < 0 || container->materialCount > kMeshMaxSubsets)
                return Fail(name, "bad material count");
            container->mesh = std::move(mesh);
            // A plain pointer to the mesh the container owns; it has to be taken before the
            // container is moved into the record.
            frame->mesh = container->mesh.get();
            frame->record.meshContainer = std::move(container);
        }
        // Until this point an early return frees the frame. From here it belongs to the tree,
        // either as the root or through its parent.
        OvModelFrame* raw = frame.release();
        if (i == 0)
            root.reset(raw);
        else
            frames[static_cast<size_t>(parentIndex)]->AddChild(raw);
        frames.push_back(raw);
    }
    if (!ReadAnimationSets(stream, sets))
    {
        root.reset();
        return Fail(name, "bad animation sets");
    }
    return true;
}

// A fault clears `ok` but does not stop the writing, so the bytes are of use only if `ok` is still
// true at the end.
void WriteFrameTree(OvFileStream& stream, const OvModelFrame& root, const OvAnimationSets& sets, bool& ok)
{
    std::vector<const OvModelFrame*> order;
    // Parent before child: a breadth-first walk keeps each sibling chain in its order.
    order.push_back(&root);
    // Loops by index because the list grows during the walk, which would invalidate iterators.
    for (size_t i = 0; i < order.size(); ++i)
        for (const OvModelFrame* child = order[i]->FirstChild(); child; child = child->Sibling())
            order.push_back(child);
    // The same caps as the reader's, so that a tree it would refuse is reported here.
    if (order.size() > static_cast<size_t>(kFrameTreeMaxFrames) || sets.size() > kFrameTreeMaxSets)
        ok = false;

    stream.WriteInt32(static_cast<int32_t>(kFrameTreeMagic));
    stream.WriteInt32(1);
    stream.WriteInt32(static_cast<int32_t>(order.size()));
    for (const OvModelFrame* frame : order)
    {
        stream.WriteString(frame->record.name);
        // Stays -1 for the root, even when it hangs under a larger tree, because its parent is not
        // in `order`. For other frames the walk has placed the parent earlier, as the reader
        // demands.
        int32_t parentIndex = -1;
        for (size_t p = 0; p < order.size(); ++p)
            if (order[p] == frame->Parent())
                parentIndex = static_cast<int32_t>(p);
        stream.WriteInt32(parentIndex);
        stream.WriteMatrix(&frame->record.transformation.m[0][0]);
        const OvModelMeshContainer* container = frame->record.meshContainer.get();
        stream.WriteU8(container && container->mesh ? 1 : 0);
        if (container && container->mesh)
        {
            stream.WriteInt32(container->materialCount);
            // The mesh is written first and `ok` tested second; the other way round, one failure
            // would skip the meshes that follow.
            ok = WriteMeshRecord(stream, *container->mesh) && ok;
        }
    }
    stream.WriteInt32(static_cast<int32_t>(sets.size()));
    for (const OvAnimationSet& set : sets)
    {
        stream.WriteString(set.name);
        stream.WriteFloat(set.ticksPerSecond);
        stream.WriteFloat(set.duration);
        stream.WriteInt32(static_cast<int32_t>(set.channels.size()));
        for (const OvAnimationChannel& channel : set.channels)
        {
            stream.WriteString(channel.frameName);
            WriteKeys(stream, channel.positions);
            WriteKeys(stream, channel.rotations);
            WriteKeys(stream, channel.scales);
        }
    }
}

// Preset blocks carry no frame name and are matched by position in this list. A change of the walk
// or of the test would give presets to the wrong frames in existing records.
std::vector<OvModelFrame*> FramesWithMeshes(OvModelFrame* root)
{
    std::vector<OvModelFrame*> frames;
    OvVisitFramesSiblingsFirst(root, [&](OvModelFrame& frame) {
        if (frame.record.meshContainer)
            frames.push_back(&frame);
    });
    return frames;
}

// The array has a fixed size, so `count` must already be limited to kMeshMaxSubsets; ReadCount
// sees to that for the caller.
bool ReadPresetNames(OvFileStream& stream, int32_t count, OvString (&names)[kMeshMaxSubsets])
{
    for (int32_t i = 0; i < count; ++i)
        if (!stream.ReadString(names[i]))
            return false;
    return true;
}

// Field 4: the presets of every frame with a mesh, in the siblings-first order.
bool ReadFramePresets(OvFileStream& stream, int32_t version, const std::vector<OvModelFrame*>& frames)
{
    for (OvModelFrame* frame : frames)
    {
        // The loader made this mesh and no one else holds it yet.
        auto* mesh = const_cast<OvMeshData*>(frame->record.meshContainer->mesh.get());
        int32_t count = 0;
        // From version 3 one count serves all presets of the frame, so an element is one name in
        // every preset, at least 2 bytes each. Older records put a count before each preset, read
        // inside the loop.
        if (version >= 3 && !ReadCount(stream, 2 * kMeshPresetCount, kMeshMaxSubsets, count))
            return false;
        for (auto& preset : mesh->presetNames)
        {
            if (version < 3 && !ReadCount(stream, 2, kMeshMaxSubsets, count))
                return false;
            if (!ReadPresetNames(stream, count, preset))
                return false;
        }
    }
    return true;
}
}  // namespace

bool ReadAnimodelRecord(OvFileStream& stream, const OvString& name, OvModel& model)
{
    if (stream.Remaining() < 8)
        return Fail(name, "truncated record");
    int32_t version = stream.ReadInt32();
    // Records come in two forms: the version comes first, or the marker does and the version
    // follows it.
    if (version == kAnimodelVersionMarker)
        version = stream.ReadInt32();
    if (version > kAnimodelWrittenVersion || version <= 0)
    {
        OvDebugTrace("Invalid version of animodel %s: %d\n", name.Text(), version);
        return false;
    }
    int32_t size = 0;
    if (stream.Read(&size, 4) != 4 || size <= 0 || size > stream.Remaining())
        return Fail(name, "bad frame tree size");
    // Measured from just after the size field, since the size does not count itself.
    const int64_t treeEnd = stream.Tell() + size;

    std::unique_ptr<OvModelFrame> root;
    auto sets = std::make_shared<OvAnimationSets>();
    const int64_t outerEnd = stream.WindowEnd();
    stream.SetWindowEnd(treeEnd);  // the tree may not read into the presets
    const bool treeRead = ReadFrameTree(stream, name, root, *sets);
    // Restored before the result is looked at, so the caller gets its own window back on failure
    // too.
    stream.SetWindowEnd(outerEnd);
    if (!treeRead)
        return false;
    // The tree may end short of its stated size; the presets start at the stated end.
    stream.Seek(treeEnd, 0);

    if (!ReadFramePresets(stream, version, FramesWithMeshes(root.get())))
        return Fail(name, "bad frame presets");
    // Fields old versions carry and nothing reads.
    const int64_t ignoredBytes = version < 2 ? 4 + 4 + 1 : (version < 3 ? 4 : 0);
    // Version 1 skips 9 bytes, version 2 skips 4 and version 3 none.
    if (stream.Remaining() < ignoredBytes)
        return Fail(name, "truncated record");
    stream.Seek(ignoredBytes, 1);

    // The model is first touched here, after everything has been read; until then a failure frees
    // the tree through `root` and leaves the model as it was.
    model.name = name;
    std::unique_ptr<OvAnimationController> controller;
    // A tree without sets gets a null controller.
    if (!sets->empty())
        controller = std::make_unique<OvAnimationController>(std::move(sets));
    model.SetFrames(root.release(), std::move(controller));
    return true;
}

bool LoadAnimodel(OvModel& model, OvVirtualFileSystem& fileSystem, const OvString& name, bool fromPackage)
{
    if (!fromPackage)
    {
        // Tools name a loose file.
        OvFileStream stream;
        return stream.OpenRead(name) && ReadAnimodelRecord(stream, name, model);
    }
    if (!fileSystem.OpenRead(name, ResourceType::AniModel))
        return false;
    const bool read = ReadAnimodelRecord(fileSystem.Stream(), name, model);
    // The result is kept in a local so that the file system's stream is closed after a failed read
    // as well.
    fileSystem.CloseRead();
    return read;
}

// Writes the version without the marker, a form the reader accepts. The stream must allow seeking
// back, because the tree's size is known only after it is written.
bool WriteAnimodelRecord(OvFileStream& stream, const OvModelFrame& root, const OvAnimationSets& sets)
{
    bool ok = true;
    stream.WriteInt32(kAnimodelWrittenVersion);
    const int64_t sizeAt = stream.Tell();
    stream.WriteInt32(0);
    WriteFrameTree(stream, root, sets, ok);
    const int64_t treeEnd = stream.Tell();
    stream.Seek(sizeAt, 0);
    // The 4 bytes of the size field are left out: with the field at 4 and the tree ending at 1008,
    // the size is 1000.
    stream.WriteInt32(static_cast<int32_t>(treeEnd - sizeAt - 4));
    stream.Seek(treeEnd, 0);

    // The cast serves the shared walk, which takes a mutable root; the frames are only read here.
    for (OvModelFrame* frame : FramesWithMeshes(const_cast<OvModelFrame*>(&root)))
    {
        const OvMeshData& mesh = *frame->record.meshContainer->mesh;
        // Every preset of one frame holds one name per subset.
        const int32_t count = std::min(mesh.subsetCount, kMeshMaxSubsets);
        stream.WriteInt32(count);
        for (const auto& preset : mesh.presetNames)
            for (int32_t i = 0; i < count; ++i)
                stream.WriteString(preset[i]);
    }
    return ok;
}
