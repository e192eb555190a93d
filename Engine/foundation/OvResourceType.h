#pragma once

// The kind of a resource, which selects its file extension in the archive and the loose tree.
// The values are stored in "Packages.dat", so they never change.

#include <cstdint>
#include <cstring>

enum class ResourceType : int32_t {
    None = 0,
    Texture = 1,
    Material = 2,
    Shader = 3,
    Sound = 4,
    Mesh = 5,
    Model = 6,
    AniModel = 7,
    OldParticles = 8,
    AniTexture = 9,
    Particles = 10,
    Ini = 11,
    Cfg = 12,
    Txt = 13,
    Light = 14,
    Map = 15,
    Ogg = 16,
    Font = 17,
};

inline constexpr int32_t kResourceTypeCount = 18;

inline constexpr const char* kResourceExtensions[kResourceTypeCount] = {
    "",          "texture",   "material", "shader", "sound", "mesh",  "model", "animodel", "oldparticles",
    "anitexture", "particles", "ini",      "cfg",    "txt",   "light", "map",   "ogg",      "font",
};

constexpr bool IsValidResourceType(int32_t index) { return index >= 0 && index < kResourceTypeCount; }

// The extension of a type, without the dot; "" for ResourceType::None and for values outside the table.
constexpr const char* ResourceExtension(ResourceType type)
{
    const int32_t index = static_cast<int32_t>(type);
    return IsValidResourceType(index) ? kResourceExtensions[index] : "";
}

// The type whose extension equals `extension` exactly (case-sensitive); None when there is none.
inline ResourceType ResourceTypeFromExtension(const char* extension)
{
    for (int32_t index = 1; index < kResourceTypeCount; ++index)
        if (std::strcmp(kResourceExtensions[index], extension) == 0)
            return static_cast<ResourceType>(index);
    return ResourceType::None;
}
