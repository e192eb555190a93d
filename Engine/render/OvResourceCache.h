#pragma once

// Small walks over a cache of owned resources keyed by lower-cased name.

#include "Engine/foundation/OvHashMap.h"

#include <vector>

// Removes the entry that holds `value`; false when none does.
template <typename T>
bool OvRemoveCachedValue(OvHashMap<T*>& cache, const T* value)
{
    for (auto* entry = cache.IterFirst(); entry; entry = cache.IterNext())
        if (entry->value == value) {
            const OvString key = entry->key;
            return cache.Remove(key);
        }
    return false;
}

// Every value, in map order: a snapshot to walk while entries are removed.
template <typename T>
std::vector<T*> OvCachedValues(OvHashMap<T*>& cache)
{
    std::vector<T*> values;
    for (auto* entry = cache.IterFirst(); entry; entry = cache.IterNext())
        values.push_back(entry->value);
    return values;
}
