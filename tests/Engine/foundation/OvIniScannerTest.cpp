/*
 * Pins down the ini dialect read by OvIniScanner with a table of small texts and the records each
 * must yield. Text goes in through Feed, Finish ends the input, and the scanner calls back with
 * section, key and value for each record. The helper joins the three into one string, so a case
 * compares plain lists.
 */
#include "Engine/foundation/OvIniScanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Each record as "section|key|value".
std::vector<std::string> Scan(const std::string& text)
{
    std::vector<std::string> records;
    // The lambda captures nothing and gets the record list through the context pointer instead.
    // The list must outlive the scanner's calls, Finish included.
    OvIniScanner scanner(
        [](const OvString& section, const OvString& key, const OvString& value, void* context) {
            static_cast<std::vector<std::string>*>(context)->push_back(std::string(section.Text()) + "|" +
                                                                       key.Text() + "|" + value.Text());
        },
        &records);
    scanner.Feed(text.data(), static_cast<int32_t>(text.size()));
    // Needed for a last line without a line end: the text "[S]\nk=v" must still give its record.
    scanner.Finish();
    return records;
}

struct DialectCase
{
    const char* name;
    std::string text;
    std::vector<std::string> records;
};

// Specials keep part of their effect inside comments. In ";see [other]" the bracket still opens a
// section, whose name stays empty, so k=v is dropped until [T]. In "k=v;x\yz" the comment swallows
// x and z, but the escaped y is appended, giving "vy".
const DialectCase kDialectCases[] = {
    {"plain", "[S]\nk=v\n", {"S|k|v"}},
    {"last line without line end", "[S]\nk=v", {"S|k|v"}},
    {"carriage return pairs and lone carriage returns", "[S]\r\na=1\r\rb=2\r", {"S|a|1", "S|b|2"}},
    {"nothing trimmed", "[S]\n key = value \n", {"S| key | value "}},
    {"further equals signs stay in the value", "[S]\nk=a=b\n", {"S|k|a=b"}},
    {"empty value", "[S]\nk=\n", {"S|k|"}},
    {"key without equals is dropped", "[S]\nlonely\nk=v\n", {"S|k|v"}},
    {"no section drops every key", "k=v\n[S]\nm=w\n", {"S|m|w"}},
    {"empty section drops every key", "[]\nk=v\n", {}},
    {"section stays for later lines", "[A]\na=1\n\nb=2\n[B]\nc=3\n", {"A|a|1", "A|b|2", "B|c|3"}},
    {"comment after value", "[S]\nk=v;note\n", {"S|k|v"}},
    {"comment line", "[S]\n;k=v\nm=w\n", {"S|m|w"}},
    {"comment between key and equals gives an empty value", "[S]\nkey;note=x\n", {"S|key|"}},
    {"comment line holding a bracket empties the section", "[S]\n;see [other]\nk=v\n[T]\nm=w\n", {"T|m|w"}},
    {"closing bracket at line start is part of the key", "[S]\n]k=v\n", {"S|]k|v"}},
    {"escapes n and r give a line feed", "[S]\nk=a\\nb\\rc\n", {"S|k|a\nb\nc"}},
    {"escape t gives byte 8", "[S]\nk=a\\tb\n", {"S|k|a\bb"}},
    {"escaped specials stand for themselves", "[S]\nk=\\;\\=\\[\\\\\n", {"S|k|;=[\\"}},
    {"backslash before line end joins the lines", "[S]\nk=ab\\\ncd\n", {"S|k|abcd"}},
    {"backslash before a CR LF pair joins the lines", "[S]\nk=ab\\\r\ncd\r\n", {"S|k|abcd"}},
    {"escape inside a comment still appends", "[S]\nk=v;x\\yz\n", {"S|k|vy"}},
    {"duplicate keys are both reported in order", "[S]\nk=1\nk=2\n", {"S|k|1", "S|k|2"}},
    {"binary bytes are kept as they are", "[S]\n\x7f\xff\x01=\x80\n", {"S|\x7f\xff\x01|\x80"}},
};

TEST(OvIniScannerTest, DialectTable)
{
    for (const DialectCase& c : kDialectCases)
        EXPECT_EQ(Scan(c.text), c.records) << c.name;
}
}  // namespace
