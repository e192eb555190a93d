/*
 * Stores and loads an actor's physics description as a versioned binary record. Serialize writes
 * the newest layout. Deserialize looks up the body length from the version, reads the whole body
 * into a local buffer and assigns fields only once it is complete. Both directions must keep the
 * same field order, and a new field needs a new version, a longer size and a version check in the
 * reader.
 */
#include "Engine/world/physics/OvPhysicModel.h"

#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvFileStream.h"

#include <cstring>

namespace {

// Bytes after the version field, by the version that wrote them.
int32_t RecordBodySize(int32_t version)
{
    if (version < 1)
        return 0;
    switch (version)
    {
    case 1: return 4 + 1 + 6 * 4 + 2 + 2 + 4;
    case 2: return 4 + 1 + 2 + 2 + 4;
    case 3: return 4 + 1 + 2 + 2 + 4 + 4;
    case 4: return 4 + 1 + 2 + 2 + 4 + 5 * 4;
    // Version 5 comes to 4 + 1 + 2 + 2 + 4 + 20 + 1 = 34 bytes, matching what Serialize writes
    // after the version.
    default: return 4 + 1 + 2 + 2 + 4 + 5 * 4 + 1;  // 5, and any later writer's leading fields
    }
}

// Little-endian reads over a record already in memory.
class RecordReader
{
public:
    explicit RecordReader(const uint8_t* bytes) : bytes(bytes) {}
    template <typename T>
    T Read()
    {
        T value;
        // Copied rather than cast because fields may be unaligned: in version 2 and later, group
        // starts at offset 5.
        std::memcpy(&value, bytes + offset, sizeof(T));
        offset += sizeof(T);
        return value;
    }
    void Skip(int32_t count) { offset += count; }

private:
    const uint8_t* bytes;
    int32_t offset = 0;
};

}  // namespace

void OvPhysicModel::Serialize(OvFileStream& stream) const
{
    stream.WriteInt32(kRecordVersion);
    stream.WriteInt32(physicsType);
    stream.WriteU8(startAsleep);
    stream.WriteU16(group);
    stream.WriteU16(triggerFlags);
    stream.WriteFloat(mass);
    stream.WriteFloat(clothDensity);
    stream.WriteFloat(clothFriction);
    stream.WriteFloat(clothBendingStiffness);
    stream.WriteFloat(clothPressure);
    stream.WriteFloat(clothStretchingStiffness);
    stream.WriteU8(gravity);
}

bool OvPhysicModel::Deserialize(OvFileStream& stream)
{
    uint8_t versionBytes[4];
    if (stream.Read(versionBytes, 4) != 4)
    {
        OvDebugTrace("Physics description record cut short (no version)\n");
        return false;
    }
    int32_t version;
    std::memcpy(&version, versionBytes, 4);
    const int32_t size = RecordBodySize(version);
    // Must hold the largest size RecordBodySize returns, which is 37 bytes for version 1.
    uint8_t body[64];
    if (size > 0 && stream.Read(body, size) != size)
    {
        OvDebugTrace("Physics description record version %d cut short\n", version);
        return false;
    }
    // Fields a record lacks keep the values the object already had; here that is all of them.
    if (version < 1)
        return true;

    RecordReader reader(body);
    physicsType = reader.Read<int32_t>();
    startAsleep = reader.Read<uint8_t>();
    if (version == 1)
        reader.Skip(6 * 4);  // six values no later version kept
    group = reader.Read<uint16_t>();
    triggerFlags = reader.Read<uint16_t>();
    mass = reader.Read<float>();
    if (version >= 3)
        clothDensity = reader.Read<float>();
    if (version >= 4)
    {
        clothFriction = reader.Read<float>();
        clothBendingStiffness = reader.Read<float>();
        clothPressure = reader.Read<float>();
        clothStretchingStiffness = reader.Read<float>();
    }
    if (version >= 5)
        gravity = reader.Read<uint8_t>();
    return true;
}
