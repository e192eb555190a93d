// The ini dialect, through the scanner and through the configuration store that parses values.
// The input is the file's text; every record must name a section and a key, and every key the
// store took must read back through each getter.

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvIniScanner.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

void CheckRecord(const OvString& section, const OvString& key, const OvString& value, void* context)
{
    fuzz::Check(!section.IsEmpty() && !key.IsEmpty(), "a record without a section or key");
    fuzz::Check(value.Text()[value.Length()] == '\0', "a value is not terminated");
    ++*static_cast<int*>(context);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietTraces();
    const char* text = reinterpret_cast<const char*>(data);
    const int32_t count = static_cast<int32_t>(size);

    int records = 0;
    OvIniScanner scanner(&CheckRecord, &records);
    scanner.Feed(text, count);
    scanner.Finish();

    OvConfig::LoadText(OvString("fuzz"), text, count);
    OvStringList keys;
    OvConfig::ListKeys(OvString("fuzz."), keys);
    fuzz::Check(keys.Count() <= records, "the store holds more keys than the file has records");
    for (OvString* key = keys.First(); key; key = keys.Next()) {
        const ConfigRecord* record = OvConfig::Find(*key, false);
        fuzz::Check(record != nullptr && record->inFile, "a listed key was not read from the file");
        OvConfig::GetInt(*key, 0);
        OvConfig::GetFloat(*key, 0.0f);
        OvConfig::GetString(*key, OvString());
    }
    OvConfig::Destroy(); // each input starts from an empty store
    return 0;
}
