#pragma once

// The builder's small text sources: lines "<key> <values>", '#' starting a comment.

#include <sstream>
#include <string>

// Calls `read` with the key and the rest of each line; false with `error` naming the first line
// it refuses.
template <typename Reader>
bool ReadKeyLines(const std::string& text, std::string& error, Reader read)
{
    std::istringstream lines(text);
    std::string line;
    for (int lineNumber = 1; std::getline(lines, line); ++lineNumber)
    {
        if (const size_t hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        std::istringstream in(line);
        std::string key;
        if (!(in >> key))
            continue;
        if (!read(key, in))
            return error = "line " + std::to_string(lineNumber) + ": cannot read \"" + key + "\"", false;
    }
    return true;
}
