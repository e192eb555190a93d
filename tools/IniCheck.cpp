/*
 * Scans ini text line by line and gathers a message for each problem, so one pass reports them
 * together and an empty result means nothing was found. CheckIniText splits the text and hands
 * each line to CheckLine, while CheckUiIniText does its own splitting because it must remember the
 * current section. Both cut a line at its first unescaped ';' and then split it at the first
 * unescaped '=', using FindUnescaped for each step. The checks keep no state between calls.
 */
#include "tools/IniCheck.h"

#include <cctype>
#include <cstdint>

namespace
{
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A decimal number the reader's 32-bit arithmetic would wrap.
bool IsDecimalBeyond32Bits(std::string_view value)
{
    // One leading sign is skipped and has no effect on the size test; a sign alone, or an empty
    // value, is no number.
    size_t i = 0;
    if (i < value.size() && (value[i] == '+' || value[i] == '-'))
        ++i;
    if (i == value.size())
        return false;
    uint64_t magnitude = 0;
    for (; i < value.size(); ++i)
    {
        if (!std::isdigit(static_cast<unsigned char>(value[i])))
            return false;
        magnitude = magnitude * 10 + static_cast<uint64_t>(value[i] - '0');
        // Testing after each digit keeps the sum itself from overflowing: the magnitude is below
        // 2^32 before the next multiplication, so ten times it plus 9 fits in 64 bits. 4294967295
        // passes and 4294967296 is caught at its last digit.
        if (magnitude >= (uint64_t(1) << 32))
        {
            // Still only a number if the rest are digits.
            for (++i; i < value.size(); ++i)
                if (!std::isdigit(static_cast<unsigned char>(value[i])))
                    return false;
            return true;
        }
    }
    return false;
}

// Position of the first byte of `line` that the dialect treats as `wanted`, skipping escaped ones.
size_t FindUnescaped(std::string_view line, char wanted, size_t from = 0)
{
    // A backslash hides the byte after it, whatever that is. In "a\;b;c" the search for ';' passes
    // index 2 and returns 4.
    for (size_t i = from; i < line.size(); ++i)
    {
        if (line[i] == '\\')
            ++i;
        else if (line[i] == wanted)
            return i;
    }
    return std::string_view::npos;
}

void CheckLine(std::string_view fileName, int lineNumber, std::string_view line,
               std::vector<std::string>& problems)
{
    auto report = [&](const char* what) {
        problems.push_back(std::string(fileName) + ":" + std::to_string(lineNumber) + ": " + what);
    };

    // Runs before the comment is cut off, so comments and section headers are searched for "\t"
    // too. The bound leaves room to read the byte after a backslash.
    for (size_t i = 0; i + 1 < line.size(); ++i)
    {
        if (line[i] == '\\')
        {
            if (line[i + 1] == 't')
                report("\"\\t\" reads as the byte 8, not a tab");
            // Steps over the escaped byte, so that in "\\t" the second backslash is not taken for
            // the start of another escape.
            ++i;
        }
    }

    // Only a ';' in the first column makes a comment line here; one that follows blanks goes on to
    // the key checks.
    if (!line.empty() && line[0] == ';')
    {
        if (FindUnescaped(line, '[') != std::string_view::npos)
            report("a comment line holding '[' empties the section: the keys after it are lost");
        return;
    }
    if (line.empty() || line[0] == '[')
        return;

    // The comment goes first so that an '=' inside it cannot split the line: "a=1;b=2" leaves
    // "a=1". With no comment the position is npos, and substr then keeps the whole line.
    const size_t comment = FindUnescaped(line, ';');
    const std::string_view content = line.substr(0, comment);
    const size_t equals = FindUnescaped(content, '=');
    if (equals == std::string_view::npos)
        return;
    const std::string_view key = content.substr(0, equals);
    const std::string_view value = content.substr(equals + 1);

    // Looks only at the two bytes touching the '='. Blanks before the key or after the value are
    // not reported.
    if ((!key.empty() && IsBlank(key.back())) || (!value.empty() && IsBlank(value.front())))
        report("blanks around '=' become part of the key or value");
    // Trailing blanks are dropped for this comparison only, so "a=true ; note" is still recognised
    // as "true".
    std::string_view word = value;
    while (!word.empty() && IsBlank(word.back()))
        word.remove_suffix(1);
    if (EqualsNoCase(word, "true") || EqualsNoCase(word, "false"))
        report("\"true\" and \"false\" both read as a non-zero boolean: write 1 or 0");
    if (IsDecimalBeyond32Bits(value))
        report("a decimal number of 2^32 or more wraps in 32 bits");
}
}  // namespace

std::vector<std::string> CheckIniText(std::string_view fileName, std::string_view text)
{
    std::vector<std::string> problems;
    int lineNumber = 1;
    size_t start = 0;
    // An empty text, or one ending in a line break, still yields a last empty line, which
    // CheckLine accepts. The break below ends the loop at the end of the text.
    while (start <= text.size())
    {
        size_t end = start;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n')
            ++end;
        CheckLine(fileName, lineNumber, text.substr(start, end - start), problems);
        if (end >= text.size())
            break;
        // CR followed by LF counts as one line break; taken as two, it would put every later line
        // number off. A lone CR ends a line as well.
        if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
            ++end;
        start = end + 1;
        ++lineNumber;
    }
    return problems;
}

namespace
{
bool IsArgbColour(std::string_view value)
{
    if (value.size() != 9 || value[0] != '#')
        return false;
    for (size_t i = 1; i < value.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(value[i])))
            return false;
    return true;
}

bool EndsWith(std::string_view text, std::string_view end)
{
    // The size test must come first: with a longer `end` the unsigned subtraction would wrap and
    // substr would throw.
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Returns views into `value`, so they live only as long as its text. There is always at least one
// field: an empty value gives one empty field, and "1,,2" gives three with the middle one empty.
std::vector<std::string_view> Fields(std::string_view value)
{
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (size_t comma; (comma = value.find(',', start)) != std::string_view::npos; start = comma + 1)
        fields.push_back(value.substr(start, comma - start));
    fields.push_back(value.substr(start));
    return fields;
}
}  // namespace

std::vector<std::string> CheckUiIniText(std::string_view fileName, std::string_view text)
{
    std::vector<std::string> problems;
    // A view into `text`, kept from one line to the next until another header replaces it; keys
    // before the first header see an empty section.
    std::string_view section;
    int lineNumber = 0;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        auto report = [&](const std::string& what) {
            problems.push_back(std::string(fileName) + ":" + std::to_string(lineNumber) + ": " + what);
        };
        if (line.empty() || line[0] == ';')
            continue;
        if (line[0] == '[')
        {
            // For "[Components]" the ']' is at 11, so 10 characters are taken from index 1.
            // Without a ']' the rest of the line is the name.
            const size_t close = line.find(']');
            section = line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
            continue;
        }
        const std::string_view content = line.substr(0, FindUnescaped(line, ';'));
        const size_t equals = FindUnescaped(content, '=');
        if (equals == std::string_view::npos)
            continue;
        const std::string_view key = content.substr(0, equals);
        const std::string_view value = content.substr(equals + 1);
        if (section == "Components" && key.find('.') != std::string_view::npos)
            report("widget name \"" + std::string(key) + "\" holds a '.', which splits its configuration key");
        // A list's rows are found by the fields of their "$" names, so its own name holds none.
        constexpr std::string_view kListSuffix = "$ColumnWidths";
        // The suffix starts with '$' itself, so only the part before it is searched:
        // "List$ColumnWidths" passes, "My$List$ColumnWidths" is reported.
        if (section == "Components" && EndsWith(key, kListSuffix) &&
            key.substr(0, key.size() - kListSuffix.size()).find('$') != std::string_view::npos)
            report("list name \"" + std::string(key.substr(0, key.size() - kListSuffix.size())) +
                   "\" holds a '$', which its rows' names are split at");
        const std::vector<std::string_view> fields = Fields(value);
        const bool colourKey = EndsWith(key, "$Color") || key == "TextColorNormal" || key == "CaptionColor" ||
                               key == "DefaultColor" || key == "SelectedColor";
        for (size_t i = 0; i < fields.size(); ++i)
        {
            // A colour key demands a colour only when its value is a single field, and an empty
            // value counts as one and is reported. In a "$Shadow" value such as "1,1,#80000000"
            // only the third field must be a colour, but a '#' at the start of any field makes it
            // subject to the test.
            const bool mustBeColour = (colourKey && fields.size() == 1) || (EndsWith(key, "$Shadow") && i == 2) ||
                                      (!fields[i].empty() && fields[i][0] == '#');
            if (mustBeColour && !IsArgbColour(fields[i]))
                report("colour \"" + std::string(fields[i]) + "\" of \"" + std::string(key) +
                       "\" is not '#' and 8 hex digits (#AARRGGBB)");
        }
    }
    return problems;
}
