#pragma once

// Writes ini text in the configuration store's dialect, so that every value reads back as given:
// no blanks around '=', ';' and '\' escaped with '\' in values, a line feed written as "\n", a tab
// written as itself ("\t" would read as the byte 8). A carriage return cannot be told from a line
// feed on reading, so it is refused, as are section and key names the dialect would misread.
// Comments never hold '[' (such a line would empty the section).

#include <string>
#include <string_view>

class IniWriter
{
public:
    // False, with `Error()` set, when the name cannot be written; nothing is added then.
    bool Section(std::string_view name);
    bool Key(std::string_view key, std::string_view value);
    bool Key(std::string_view key, long long value) { return Key(key, std::to_string(value)); }
    // One ';' line per line of `text`; '[' in it is written as '(' and '\' as '/' (an escape
    // would reach out of the comment).
    void Comment(std::string_view text);
    void BlankLine() { text += '\n'; }

    const std::string& Text() const { return text; }
    const std::string& Error() const { return error; }

private:
    bool Refuse(std::string message);

    std::string text;
    std::string error;
    bool inSection = false;
};
