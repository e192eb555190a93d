#pragma once

// Helpers of the catalogue tests: ini text into the configuration, string lists as vectors.

#include <string>
#include <vector>

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvString.h"

inline void LoadIniText(const char* fileName, const std::string& text)
{
    OvConfig::LoadText(OvString(fileName), text.c_str(), static_cast<int32_t>(text.size()));
}

inline std::vector<std::string> Names(OvStringList& list)
{
    std::vector<std::string> out;
    for (const OvString& name : list)
        out.emplace_back(name.Text());
    return out;
}
