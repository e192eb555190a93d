// The material record reader, every version, then its fix-ups. A record it accepts is written in
// the newest version and must read back to the same shader and texture names.

#include "Engine/foundation/OvFileStream.h"
#include "Engine/render/OvMaterialRecord.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietTraces();
    OvMaterialRecord record;
    {
        OvFileStream stream;
        if (!fuzz::OpenInput(stream, data, size) || !ReadMaterialRecord(stream, record))
            return 0;
    }
    ApplyMaterialRecordFixups(record);

    OvMaterialRecord again;
    OvFileStream in;
    fuzz::WriteAndReopen([&](OvFileStream& out) { WriteMaterialRecord(out, record); }, in);
    fuzz::Check(ReadMaterialRecord(in, again), "a written record cannot be read back");
    fuzz::Check(again.shaderName == record.shaderName, "the shader name changed on a rewrite");
    for (int32_t slot = 0; slot < kMaterialTextureSlots; ++slot)
        fuzz::Check(again.textureNames[slot] == record.textureNames[slot], "a texture name changed on a rewrite");
    return 0;
}
