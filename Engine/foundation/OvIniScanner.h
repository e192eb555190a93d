#pragma once

#include "Engine/foundation/OvString.h"

// The ini dialect of the configuration files, read one byte at a time:
//   [section]      key=value      ; comment      \ escapes the next byte
// Nothing is trimmed. The tests below run in the order the stored files were written for, so a
// ';' line holding '[' still empties the section and a "key;x=" line stores an empty value.
class OvIniScanner
{
public:
    // Called for every complete record: section and key are non-empty, the value may be empty.
    using RecordSink = void (*)(const OvString& section, const OvString& key, const OvString& value,
                                void* context);

    OvIniScanner(RecordSink sink, void* context) : sink(sink), context(context) {}

    void Feed(char byte);
    void Feed(const char* bytes, int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
            Feed(bytes[i]);
    }
    // The end of the file ends the last line.
    void Finish() { EndOfLine(); }

    // Byte the escape sequence "\<byte>" stands for: n and r a line feed, t the byte 8.
    static char TranslateEscape(char byte);

private:
    enum class State { LineStart, Section, Key, Value };

    void EndOfLine();
    void AppendByte(char byte);

    RecordSink sink;
    void* context;
    State state = State::LineStart;
    bool inComment = false;
    bool escaped = false;
    bool afterCarriageReturn = false;
    OvString section;
    OvString key;
    OvString value;
};
