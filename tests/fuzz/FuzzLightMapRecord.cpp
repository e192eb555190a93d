// The light-map record that ends every actor record, texture container included: stepped over in
// every layout. Accepted or not, the reader must stay within the stream.

#include "Engine/foundation/OvFileStream.h"
#include "Engine/world/OvLightMapRecord.h"
#include "Engine/world/OvRecordInput.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietTraces();
    OvFileStream stream;
    if (!fuzz::OpenInput(stream, data, size))
        return 0;
    OvRecordInput in(stream);
    const bool skipped = SkipLightMapRecord(in);
    fuzz::Check(!skipped || in.Ok(), "a record was stepped over after the stream ran out");
    fuzz::Check(stream.Tell() >= 0 && stream.Tell() <= int64_t(size), "the reader left the stream");
    return 0;
}
