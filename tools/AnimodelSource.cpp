/*
 * Turns the text of a ".frames" source into an engine frame tree with an optional looping
 * animation, and that tree into the bytes of an animodel resource. ParseFramesSource first reads
 * the lines into a flat list of plain records, then walks the list once, linking each frame to an
 * earlier one and giving it a mesh and, if it moves, a channel. ConvertFramesSource, the function
 * handed to the builder, runs the parser and passes its result through a scratch file. The list
 * has to keep the order of the text, because a parent is looked up only among the frames before
 * it.
 */
#include "tools/AnimodelSource.h"

#include "Engine/foundation/OvFileStream.h"
#include "Engine/render/OvAnimodel.h"
#include "tools/ContentBuilder.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace
{
// Key times are counted in ticks, so a loop of 2 seconds lasts 60 of them.
constexpr float kTicksPerSecond = 30.0f;

// One "box" line. Its index in FrameSource::boxes becomes both its subset number and its material
// slot, so the order of the boxes matters.
struct Box
{
    OvVector3 half, centre;
    std::string material;
};

// What the text says of one frame, held until the whole source is read. The parent stays a name
// here and becomes a pointer only when the tree is built.
struct FrameSource
{
    std::string name, parent;
    OvVector3 position;
    std::vector<Box> boxes;
    OvVector3 spinAxis;
    // Zero means no spin; a negative number turns the other way.
    float turns = 0.0f;
    OvVector3 bob;
    // Set by reading a bob line, not by its value, so a bob of 0 0 0 still gets a channel.
    bool bobs = false;
};

// Strips '\r' as well, so sources with Windows line ends parse alike; text of blanks alone gives
// an empty string.
std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

bool ReadVector(std::istringstream& in, OvVector3& v) { return static_cast<bool>(in >> v.x >> v.y >> v.z); }

// Six faces, outward normals, texture coordinates over each face; attribute `subset`.
void AddBox(OvMeshData& mesh, const Box& box, uint32_t subset)
{
    // Each row holds the axes u, w and n of a face, n being the one its normal lies on. Two faces
    // share a row's axes, the even one on the positive side and the odd one on the negative.
    static const int kAxes[6][3] = {{0, 1, 2}, {0, 1, 2}, {1, 2, 0}, {1, 2, 0}, {2, 0, 1}, {2, 0, 1}};
    for (int face = 0; face < 6; ++face)
    {
        const float sign = face % 2 == 0 ? 1.0f : -1.0f;
        const int n = kAxes[face][2], u = kAxes[face][0], w = kAxes[face][1];
        const uint16_t base = static_cast<uint16_t>(mesh.vertices.size());
        const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
        for (const auto& c : corners)
        {
            float p[3] = {};
            p[n] = sign;
            p[u] = c[0] * sign;  // flipped on the negative side to keep the winding outward
            p[w] = c[1];
            OvMeshVertex v{};
            // Example: half 1 2 3 around the origin, face 3 (sign -1, n = x, u = y, w = z), first
            // corner (-1, -1): p is (-1, 1, -1) and the vertex lands at (-1, 2, -3).
            const float half[3] = {box.half.x, box.half.y, box.half.z};
            const float centre[3] = {box.centre.x, box.centre.y, box.centre.z};
            for (int k = 0; k < 3; ++k)
                v.position[k] = centre[k] + p[k] * half[k];
            v.normal[n] = sign;
            // Taken from the corner before its flip, so the picture is laid the same way on both
            // sides: corner (-1, 1) gets (0, 0) and corner (1, -1) gets (1, 1).
            v.uv0[0] = (c[0] + 1) / 2;
            v.uv0[1] = (1 - c[1]) / 2;
            v.uv1[0] = v.uv0[0];
            v.uv1[1] = v.uv0[1];
            mesh.vertices.push_back(v);
        }
        // Corners are not shared between faces, since normals differ: a box adds 24 vertices and
        // 36 indices. Attributes are per triangle, hence two for each face.
        for (uint16_t i : {0, 1, 2, 0, 2, 3})
            mesh.indices.push_back(static_cast<uint16_t>(base + i));
        mesh.faceAttributes.push_back(subset);
        mesh.faceAttributes.push_back(subset);
    }
}

// Fills in one frame of the tree. A frame without boxes is valid: it keeps its name and offset,
// gets no mesh and can still carry children.
bool BuildFrame(const FrameSource& source, OvModelFrame& frame, std::string& error)
{
    frame.record.name = source.name.c_str();
    frame.record.transformation = OvMatrixTranslation(source.position);
    if (source.boxes.empty())
        return true;
    // Tested before meshing, because each box takes a subset number of its own; the limit also
    // keeps the vertex count far below what a 16-bit index can reach.
    if (source.boxes.size() > static_cast<size_t>(kMeshMaxSubsets))
    {
        error = "frame " + source.name + " has more than 16 boxes";
        return false;
    }
    auto mesh = std::make_shared<OvMeshData>();
    for (size_t i = 0; i < source.boxes.size(); ++i)
        AddBox(*mesh, source.boxes[i], static_cast<uint32_t>(i));
    if (!ComputeMeshTangents(mesh->vertices, mesh->indices) || !BuildAttributeTable(*mesh))
    {
        error = "frame " + source.name + " cannot be meshed";
        return false;
    }
    // Slot i has to name the material of box i, the attribute number AddBox gave its triangles.
    for (auto& preset : mesh->presetNames)
        for (size_t i = 0; i < source.boxes.size(); ++i)
            preset[i] = source.boxes[i].material.c_str();
    mesh->bounds = ComputeMeshBounds(mesh->vertices);
    frame.record.meshContainer = std::make_unique<OvModelMeshContainer>();
    frame.record.meshContainer->name = frame.record.name;
    frame.record.meshContainer->materialCount = static_cast<int32_t>(source.boxes.size());
    frame.record.meshContainer->mesh = mesh;
    // A plain pointer to the mesh whose shared pointer was just stored in the container, so it is
    // valid only as long as that container keeps the mesh.
    frame.mesh = mesh.get();
    return true;
}

// Quarter-turn rotation keys (no key pair is half a turn apart) and the bob's three positions.
OvAnimationChannel BuildChannel(const FrameSource& source, float duration)
{
    OvAnimationChannel channel;
    channel.frameName = source.name.c_str();
    // A zero axis has no direction to turn about, so such a frame gets no rotation keys but still
    // its position key.
    if (source.turns != 0.0f && OvLength(source.spinAxis) > 0.0f)
    {
        // Rounded up so that no step exceeds 90 degrees: 1 turn gives 4 steps and 5 keys, 0.3
        // turns give 2 steps of 54 degrees. Interpolation between keys half a turn apart could go
        // either way round.
        const int quarters = static_cast<int>(std::ceil(std::fabs(source.turns) * 4));
        for (int q = 0; q <= quarters; ++q)
        {
            const float t = static_cast<float>(q) / static_cast<float>(quarters);
            channel.rotations.push_back(
                {t * duration, OvQuaternionRotationAxis(source.spinAxis, t * source.turns * 2 * kOvPi)});
        }
    }
    // Written for frames that only spin too, so that the channel carries the frame's offset as
    // well as its rotation.
    channel.positions.push_back({0, source.position});
    if (source.bobs)
    {
        channel.positions.push_back({duration / 2, source.position + source.bob});
        channel.positions.push_back({duration, source.position});
    }
    return channel;
}
}  // namespace

// Use the output only when this returns true: a failure while the tree is being built leaves it
// partly filled.
bool ParseFramesSource(const std::string& text, OvFramesSource& out, std::string& error)
{
    std::vector<FrameSource> frames;
    float loop = 1.0f;
    bool inModel = false;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line))
    {
        ++number;
        const std::string where = "line " + std::to_string(number) + ": ";
        // Comments are cut before trimming, so a line holding nothing but a comment counts as
        // empty; it has already been numbered, which keeps messages in step with the text.
        line = Trim(line.substr(0, line.find_first_of(";#")));
        if (line.empty())
            continue;
        if (line.front() == '[')
        {
            const std::string section = Trim(line.substr(1, line.find(']') - 1));
            inModel = section == "model";
            if (!inModel)
            {
                if (section.rfind("frame ", 0) != 0 || Trim(section.substr(6)).empty())
                {
                    error = where + "a section is [model] or [frame <name>]";
                    return false;
                }
                frames.push_back({});
                frames.back().name = Trim(section.substr(6));
            }
            continue;
        }
        const size_t equals = line.find('=');
        // Keys go to the model section or to the frame opened last, so a key ahead of any section
        // has no owner and is refused.
        if (equals == std::string::npos || (!inModel && frames.empty()))
        {
            error = where + "expected key = value inside a section";
            return false;
        }
        const std::string key = Trim(line.substr(0, equals));
        std::istringstream value(Trim(line.substr(equals + 1)));
        bool ok = true;
        if (inModel && key == "loop")
            ok = static_cast<bool>(value >> loop) && loop > 0.0f;
        else if (inModel)
            ok = false;
        else if (key == "parent")
            frames.back().parent = Trim(value.str());
        else if (key == "position")
            ok = ReadVector(value, frames.back().position);
        else if (key == "box")
        {
            Box box;
            // The material is read as one word, so its name cannot contain spaces.
            ok = ReadVector(value, box.half) && ReadVector(value, box.centre) && static_cast<bool>(value >> box.material);
            frames.back().boxes.push_back(box);
        }
        else if (key == "spin")
            ok = ReadVector(value, frames.back().spinAxis) && static_cast<bool>(value >> frames.back().turns);
        else if (key == "bob")
            ok = (frames.back().bobs = ReadVector(value, frames.back().bob));
        else
            ok = false;
        if (!ok)
        {
            error = where + "bad value or unknown key \"" + key + "\"";
            return false;
        }
    }
    if (frames.empty() || !frames.front().parent.empty())
    {
        error = "the first frame must be the root (no parent)";
        return false;
    }
    if (frames.size() > static_cast<size_t>(kFrameTreeMaxFrames))
    {
        error = "too many frames";
        return false;
    }

    const float duration = loop * kTicksPerSecond;
    OvAnimationSet set;
    set.name = "Loop";
    set.ticksPerSecond = kTicksPerSecond;
    set.duration = duration;
    std::vector<OvModelFrame*> built;
    // Builds in text order, with built[i] standing for frames[i]; the parent search relies on both
    // lists having the same indices.
    out.root = std::make_unique<OvModelFrame>();
    for (size_t i = 0; i < frames.size(); ++i)
    {
        OvModelFrame* frame = i == 0 ? out.root.get() : new OvModelFrame;
        if (i > 0)
        {
            OvModelFrame* parent = nullptr;
            // There is no break, so among earlier frames of the same name the latest is the
            // parent. A later frame without a parent also fails here, as no frame name is empty;
            // this is what keeps the tree to one root.
            for (size_t p = 0; p < i; ++p)
                if (frames[p].name == frames[i].parent)
                    parent = built[p];
            if (!parent)
            {
                // The frame has not been attached to the tree yet, so nothing else would free it.
                delete frame;
                error = "frame " + frames[i].name + ": parent \"" + frames[i].parent + "\" is not named before it";
                return false;
            }
            parent->AddChild(frame);
        }
        built.push_back(frame);
        if (!BuildFrame(frames[i], *frame, error))
            return false;
        // Frames at rest get no channel, and if none moves the model gets no animation set at all.
        if (frames[i].turns != 0.0f || frames[i].bobs)
            set.channels.push_back(BuildChannel(frames[i], duration));
    }
    out.sets.clear();
    if (!set.channels.empty())
        out.sets.push_back(std::move(set));
    return true;
}

namespace
{
// The engine's writer works on a stream: it writes a scratch file whose bytes become the resource.
bool WriteRecordThroughScratchFile(const OvFramesSource& frames, std::vector<uint8_t>& bytes)
{
    // Process id and counter together keep the names apart, both between builders running at once
    // and between calls within one.
    static std::atomic<int> counter{0};
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() /
        ("korv-animodel-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp");
    bool written = false;
    {
        // The inner block ends the stream's life before the file is opened again for reading.
        OvFileStream stream;
        written = stream.OpenWrite(scratch.string().c_str()) &&
                  WriteAnimodelRecord(stream, *frames.root, frames.sets) && stream.Flush();
    }
    {
        std::ifstream record(scratch, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(record), std::istreambuf_iterator<char>());
    }
    // Removal is tried after a failed write too, and failing to remove the file does not fail the
    // conversion.
    std::error_code ignored;
    std::filesystem::remove(scratch, ignored);
    return written && !bytes.empty();
}

bool ConvertFramesSource(const ContentSource& source, std::vector<uint8_t>& bytes, std::string& error)
{
    std::ostringstream text;
    // An empty file passes this step with empty text and is then refused by the parser for having
    // no root frame.
    if (std::ifstream in{source.path, std::ios::binary}; in)
        text << in.rdbuf();
    else
        return (error = "cannot be read", false);
    OvFramesSource frames;
    if (!ParseFramesSource(text.str(), frames, error))
        return false;
    if (!WriteRecordThroughScratchFile(frames, bytes))
        return (error = "the animodel writer refused it", false);
    return true;
}
}  // namespace

void RegisterAnimodelConverter(ContentBuilder& builder)
{
    builder.Register({"frames", ResourceType::AniModel, ConvertFramesSource});
}
