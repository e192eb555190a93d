/*
 * Builds ini text in memory, appending one record per call. A Section call must succeed before the
 * first Key, and every failure goes through Refuse, which stores the message and returns false
 * with the text unchanged. A later success does not clear that message.
 */
#include "tools/IniWriter.h"

namespace
{
// Bytes a name may not hold: they end or split the record, start a comment or escape.
bool NameByteIsSafe(char c) { return c != '=' && c != ';' && c != '\\' && c != '\n' && c != '\r' && c != '[' && c != ']'; }

bool NameIsSafe(std::string_view name)
{
    if (name.empty())
        return false;
    for (char c : name)
        if (!NameByteIsSafe(c))
            return false;
    return true;
}
}  // namespace

bool IniWriter::Refuse(std::string message)
{
    error = std::move(message);
    return false;
}

bool IniWriter::Section(std::string_view name)
{
    if (!NameIsSafe(name))
        return Refuse("section name \"" + std::string(name) + "\" cannot be written");
    text += '[';
    text += name;
    text += "]\n";
    inSection = true;
    return true;
}

bool IniWriter::Key(std::string_view key, std::string_view value)
{
    if (!inSection)
        return Refuse("key \"" + std::string(key) + "\" written before any section");
    if (!NameIsSafe(key))
        return Refuse("key name \"" + std::string(key) + "\" cannot be written");
    // The record is put together aside, because a carriage return may turn up late in the value
    // and must not leave half a line in `text`.
    std::string line(key);
    line += '=';
    for (char c : value)
    {
        // The value a;b\c is written as a\;b\\c. An '=' needs no escape, since the key holds none
        // and the first one in the line is the separator.
        switch (c)
        {
        case ';':
        case '\\':
            line += '\\';
            line += c;
            break;
        case '\n':
            line += "\\n";
            break;
        case '\r':
            return Refuse("the value of \"" + std::string(key) + "\" holds a carriage return, which reads as a line feed");
        default:
            line += c;
        }
    }
    text += line;
    text += '\n';
    return true;
}

void IniWriter::Comment(std::string_view comment)
{
    size_t start = 0;
    // An empty comment still writes one "; " line, and a trailing line feed adds another.
    while (start <= comment.size())
    {
        size_t end = comment.find('\n', start);
        if (end == std::string_view::npos)
            end = comment.size();
        text += "; ";
        for (char c : comment.substr(start, end - start))
            text += c == '[' ? '(' : c == '\\' ? '/' : c == '\r' ? ' ' : c;
        text += '\n';
        start = end + 1;
    }
}
