/*
 * Supplies the world's tests with input data and with fakes that note how they are used. Bytes
 * collected in a RecordBytes pass through a ScratchFile, because OvFileStream opens a path and not
 * a block of memory. FakeWorldHost makes itself the host of the whole process while it lives and
 * then puts the former one back, so nested hosts must end in reverse order. The fakes keep their
 * notes in public fields, which tests read and set directly.
 */
#pragma once

// Record bytes built field by field, streams over them, and stand-ins for the renderer's models
// and a physics body, for the world's tests.

#include "Engine/foundation/OvFileStream.h"
#include "Engine/world/OvActor.h"
#include "Engine/world/OvWorldHost.h"
#include "Engine/world/physics/OvPhysicHandle.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

// Little-endian record bytes.
struct RecordBytes
{
    std::vector<uint8_t> bytes;

    RecordBytes& Raw(const void* data, size_t count)
    {
        const auto* p = static_cast<const uint8_t*>(data);
        // The other writers all end up here. The data must not lie inside this same vector, since
        // insert may move the storage while copying, so an object must not be appended to itself.
        bytes.insert(bytes.end(), p, p + count);
        return *this;
    }
    // Copies the value as it lies in memory, which gives little-endian bytes on a little-endian
    // machine: 777 is 3 * 256 + 9 and becomes 09 03 00 00.
    RecordBytes& I32(int32_t v) { return Raw(&v, 4); }
    RecordBytes& U8(uint8_t v) { return Raw(&v, 1); }
    RecordBytes& U16(uint16_t v) { return Raw(&v, 2); }
    RecordBytes& F32(float v) { return Raw(&v, 4); }
    // Repeats one value; a count of zero or less adds nothing.
    RecordBytes& Floats(int count, float v = 0.0f)
    {
        for (int i = 0; i < count; ++i)
            F32(v);
        return *this;
    }
    RecordBytes& Vec(const OvVector3& v) { return F32(v.x).F32(v.y).F32(v.z); }
    RecordBytes& Matrix(const OvMatrix& m) { return Raw(m.m, sizeof(m.m)); }
    RecordBytes& Str(const std::string& s)
    {
        // The length leaves out the closing zero and has to fit in 16 bits. "gate" becomes 04 00,
        // its four letters and 00, seven bytes in all, while an empty string is just the two
        // length bytes.
        U16(static_cast<uint16_t>(s.size()));
        if (!s.empty())
            Raw(s.data(), s.size()).U8(0);
        return *this;
    }
    RecordBytes& Append(const RecordBytes& other) { return Raw(other.bytes.data(), other.bytes.size()); }
};

// A file in the temporary folder that goes with the object.
class ScratchFile
{
public:
    ScratchFile()
    {
        // The counter keeps the objects of one process apart and the process id keeps test
        // programs running side by side apart. Only the name is made here; the file appears with
        // the first Write.
        static int counter = 0;
        path = std::filesystem::temp_directory_path() /
               ("korv-world-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".bin");
    }
    ~ScratchFile()
    {
        // The overload with an error code does not throw when removal fails, which matters in a
        // destructor. A file that was never written is no problem either.
        std::error_code error;
        std::filesystem::remove(path, error);
    }
    // A copy would share the path, and the first of the two to end would remove the other's file.
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    OvString Path() const { return OvString(path.string().c_str()); }
    void Write(const std::vector<uint8_t>& bytes) const
    {
        // Truncating lets one object be written again without leaving the tail of longer, older
        // content.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // A stream open for reading over `bytes`.
    bool OpenWith(OvFileStream& stream, const RecordBytes& record) const
    {
        // Write closes its own stream on return, so the bytes are in the file before it is opened
        // for reading.
        Write(record.bytes);
        return stream.OpenRead(Path());
    }

private:
    std::filesystem::path path;
};

// A model instance that records what the actor asks of it.
class FakeModel : public OvActorModel
{
public:
    explicit FakeModel(const char* name, bool animated = false) : name(name), animated(animated) {}

    const OvString& GetResourceName() const override { return name; }
    bool IsAnimated() const override { return animated; }
    void SetPreset(int32_t newPreset) override { preset = newPreset; }
    // Only the pointer is kept, so tests can check which matrix was passed, and that matrix must
    // live as long as it is read through here.
    void SetCurrentMatrix(const OvMatrix* matrix) override { current = matrix; }
    void SetPreviousMatrix(const OvMatrix* matrix) override { previous = matrix; }
    const OvMatrix* GetCurrentMatrix() const override { return current; }
    void AdvanceAnimation(float timeStep, const OvMatrix* parent, bool reset) override
    {
        ++advances;
        // The given matrix simply becomes the current one. Time step and reset are ignored, as
        // there is no animation to advance.
        current = parent;
    }
    void UpdateBounds(bool scaled) override
    {
        ++boundsUpdates;
        lastScaled = scaled;
        // Without a current matrix the centre falls back to the origin. The radius is left alone,
        // whether scaled or not.
        bounds.centre = current ? current->Translation() : OvVector3();
    }
    BoundingSphere GetBounds() const override { return bounds; }
    void SetBoundsCentre(const OvVector3& centre) override { bounds.centre = centre; }
    float GetOpacity() const override { return opacity; }
    void SetOpacity(float value) override { opacity = value; }
    void SetTint(float red, float green, float blue) override { tint[0] = red, tint[1] = green, tint[2] = blue; }
    void Render(OvActor& actor, int32_t presetToDraw) override { ++renders; }
    const OvPhysicsMeshData* GetPhysicsMesh() const override { return nullptr; }

    OvString name;
    bool animated = false;
    // Keeps this start value until a preset is assigned, which tells an untouched model from one
    // that was given preset 0.
    int32_t preset = -100;
    const OvMatrix* current = nullptr;
    const OvMatrix* previous = nullptr;
    int advances = 0;
    int boundsUpdates = 0;
    bool lastScaled = false;
    BoundingSphere bounds{{0, 0, 0}, 2.0f};
    float opacity = 1.0f;
    float tint[3] = {1.0f, 1.0f, 1.0f};
    int renders = 0;
};

// A renderer that knows the models in `available` and counts the render steps.
class FakeWorldHost : public OvWorldHost
{
public:
    // The former host is remembered before this one takes its place, in that order, or the
    // destructor would restore the wrong one.
    FakeWorldHost() { previous = OvGetWorldHost(), OvSetWorldHost(this); }
    ~FakeWorldHost() override { OvSetWorldHost(previous); }

    OvActorModel* LoadModel(const OvString& name, int32_t preset) override
    {
        // Noted before the search, so requests that end in null are counted as well.
        loads.emplace_back(name.Text());
        for (const std::string& known : available)
            if (known == name.Text())
            {
                // Each hit makes a new model that the host does not keep, so the caller has to
                // delete it.
                auto* model = new FakeModel(name.Text());
                model->preset = preset;
                return model;
            }
        return nullptr;
    }
    OvActorModel* CreateInstance(const OvActorModel& model) override
    {
        // An instance takes over the name and the animated flag only; preset, opacity and tint
        // start from their defaults.
        return new FakeModel(model.GetResourceName().Text(), model.IsAnimated());
    }
    bool LoadMaterial(const OvString& name) override { return materialAvailable; }
    bool LoadFont(const OvString& name) override { return fontAvailable; }
    int32_t ReflectionQuality() const override { return reflectionQuality; }
    void PrepareReflections(OvWorld&, OvCamera&) override { steps += "reflect-prepare "; }
    void RenderReflections(OvWorld&, OvCamera&) override { steps += "reflect-render "; }
    void BeginPostProcess() override { steps += "post-begin "; }
    void ClearTarget() override { steps += "clear "; }
    void PrepareWorld(OvWorld&, OvCamera&) override { steps += "prepare "; }
    void RenderWorld(OvWorld&, OvCamera&) override { steps += "render "; }
    // The one step without a trailing space, so the text of a single frame can be compared as it
    // is. Clear it between frames, or two frames run together.
    void EndPostProcess() override { steps += "post-end"; }

    // Names must match exactly. While the list is empty, LoadModel returns null for each request.
    std::vector<std::string> available;
    std::vector<std::string> loads;
    bool materialAvailable = true;
    bool fontAvailable = true;
    int32_t reflectionQuality = 2;
    std::string steps;

private:
    OvWorldHost* previous = nullptr;
};

// A body that hands back whatever the test puts in it and records what it was sent.
class FakeBody : public OvPhysicHandle
{
public:
    // Links itself to its owner at once, so the owner must not be null.
    explicit FakeBody(OvActor* owner) : OvPhysicHandle(owner) { owner->SetPhysicHandle(this); }

    // What is sent goes into the sent fields and what is read comes from separate ones, so a
    // setter never changes a getter's answer. A test can thus tell a pushed value from a pulled
    // one.
    void SetOrientationQuat(const OvQuaternion& q) override { sentOrientation = q, ++orientationsSent; }
    OvQuaternion GetOrientationQuat() const override { return orientation; }
    void SetPosition(const OvVector3& p) override { sentPosition = p, ++positionsSent; }
    OvVector3 GetPosition() const override { return position; }
    void SetAngularVelocity(const OvVector3& v) override { sentAngular = v, ++angularSent; }
    OvVector3 GetAngularVelocity() const override { return angular; }
    void SetLinearVelocity(const OvVector3& v) override { sentLinear = v, ++linearSent; }
    OvVector3 GetLinearVelocity() const override { return linear; }

    OvQuaternion orientation;
    OvVector3 position, angular, linear;
    OvQuaternion sentOrientation;
    OvVector3 sentPosition, sentAngular, sentLinear;
    int orientationsSent = 0, positionsSent = 0, angularSent = 0, linearSent = 0;
};
