#pragma once

#include "Engine/foundation/OvList.h"
#include "Engine/foundation/OvString.h"

#include <cstdint>
#include <cstring>

// Bucket of a key: the one-at-a-time hash over the key's bytes taken as signed 8-bit values (bytes
// from 128 up enter as negative numbers), modulo 127. Several subsystems walk maps in bucket order,
// so this must not change.
inline int32_t OvHashBucket(const char* key, int32_t length)
{
    uint32_t h = 0;
    for (int32_t i = 0; i < length; ++i)
    {
        h += static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(key[i])));
        h += h << 10;
        h ^= h >> 6;
    }
    h += h << 3;
    h ^= h >> 11;
    h += h << 15;
    return static_cast<int32_t>(h % 127u);
}

// String-keyed map of 127 buckets. Every entry lives in a node of an embedded OvList and never
// moves while it is in the map, so the value addresses handed out stay valid until the entry is
// removed. Keys are case-sensitive; callers that want case-insensitive names lower-case the key
// before both insertion and lookup. Inserting a key twice stores two entries; lookups find the
// one inserted first. One iteration at a time: its state lives in the map.
template <typename V>
class OvHashMap
{
public:
    static constexpr int32_t kBucketCount = 127;

    struct Entry
    {
        Entry* chainNext = nullptr;
        Entry* chainPrev = nullptr;
        OvString key;
        V value{};
    };

    constexpr OvHashMap() = default;
    ~OvHashMap() { Destroy(); }
    OvHashMap(const OvHashMap&) = delete;
    OvHashMap& operator=(const OvHashMap&) = delete;

    // Empty buckets and iteration; entries already held wait in the free chain for reuse.
    void Init()
    {
        Clear();
        ResetIteration();
    }

    int32_t Count() const { return count; }

    // Stores a new entry (no test for an existing one) and returns the address of its value.
    V* Insert(const OvString& key, const V& value)
    {
        Entry* entry = NewEntry();
        entry->value = value;
        entry->key = key;
        Bucket& bucket = buckets[OvHashBucket(key.Text(), key.Length())];
        entry->chainNext = nullptr;
        entry->chainPrev = bucket.last;
        if (bucket.last)
            bucket.last->chainNext = entry;
        else
            bucket.first = entry;
        bucket.last = entry;
        ++count;
        return &entry->value;
    }

    // An entry node from the free chain (still holding its old key and value) or a new one,
    // linked at the tail of the entry list. Not yet in any bucket.
    Entry* NewEntry() { return &entries.PushBack(); }

    bool Find(const OvString& key, V& out) const
    {
        const Entry* entry = Lookup(key);
        if (entry)
            out = entry->value;
        return entry != nullptr;
    }

    bool FindValue(const OvString& key, V*& out)
    {
        Entry* entry = Lookup(key);
        if (entry)
            out = &entry->value;
        return entry != nullptr;
    }

    // The value's address, or null when the key is absent.
    V* FindValue(const OvString& key)
    {
        Entry* entry = Lookup(key);
        return entry ? &entry->value : nullptr;
    }

    // Removes the first entry of `key`. An iteration standing on it moves to the following entry.
    // The key and value stay in the recycled node until it is reused or freed.
    bool Remove(const OvString& key, V* out = nullptr)
    {
        Entry* entry = Lookup(key);
        if (!entry)
            return false;
        Bucket& bucket = buckets[OvHashBucket(key.Text(), key.Length())];
        if (entry->chainPrev)
            entry->chainPrev->chainNext = entry->chainNext;
        else
            bucket.first = entry->chainNext;
        if (entry->chainNext)
            entry->chainNext->chainPrev = entry->chainPrev;
        else
            bucket.last = entry->chainPrev;
        if (out)
            *out = entry->value;
        if (entry == iterEntry)
            IterNext();
        --count;
        entries.Erase(*entry);
        return true;
    }

    // Empties the map; keys and values wait in the free chain, not destroyed.
    void Clear()
    {
        for (Bucket& bucket : buckets)
            bucket = Bucket{};
        entries.RecycleAll();
        count = 0;
        ResetIteration();  // the entry it stood on is no longer in the map
    }

    // Frees every entry node, destroying its key and value. The buckets are emptied first so
    // that none points at a freed entry.
    void FreeEntries()
    {
        Clear();
        entries.Clear();
    }

    void Destroy()
    {
        Clear();
        FreeEntries();
    }

    // The in-map iteration: buckets 0 to 126, and within a bucket the order of insertion.
    // Returns null at the end.
    Entry* IterFirst()
    {
        iterBucket = -1;
        return AdvanceToBucket(0);
    }
    Entry* IterNext()
    {
        if (!iterEntry)
            return nullptr;
        if (iterEntry->chainNext)
            return iterEntry = iterEntry->chainNext;
        return AdvanceToBucket(iterBucket + 1);
    }
    Entry* IterCurrent() const { return iterEntry; }
    int32_t IterBucket() const { return iterBucket; }

    // A read-only walk in the same order that leaves the in-map iteration alone.
    class ConstIterator
    {
    public:
        ConstIterator(const OvHashMap* map, int32_t bucket, const Entry* entry) : map(map), bucket(bucket), entry(entry) {}
        const Entry& operator*() const { return *entry; }
        const Entry* operator->() const { return entry; }
        ConstIterator& operator++()
        {
            entry = entry->chainNext;
            if (!entry)
                *this = map->FirstFrom(bucket + 1);
            return *this;
        }
        bool operator==(const ConstIterator& other) const { return entry == other.entry; }

    private:
        const OvHashMap* map;
        int32_t bucket;
        const Entry* entry;
    };
    ConstIterator begin() const { return FirstFrom(0); }
    ConstIterator end() const { return ConstIterator(this, kBucketCount, nullptr); }

private:
    struct Bucket
    {
        Entry* first = nullptr;
        Entry* last = nullptr;
    };

    const Entry* Lookup(const OvString& key) const
    {
        const Bucket& bucket = buckets[OvHashBucket(key.Text(), key.Length())];
        for (const Entry* entry = bucket.first; entry; entry = entry->chainNext)
        {
            if (entry->key.Length() == key.Length() &&
                std::memcmp(entry->key.Text(), key.Text(), static_cast<size_t>(key.Length())) == 0)
                return entry;
        }
        return nullptr;
    }
    Entry* Lookup(const OvString& key) { return const_cast<Entry*>(static_cast<const OvHashMap*>(this)->Lookup(key)); }

    ConstIterator FirstFrom(int32_t bucket) const
    {
        for (; bucket < kBucketCount; ++bucket)
            if (buckets[bucket].first)
                return ConstIterator(this, bucket, buckets[bucket].first);
        return end();
    }

    Entry* AdvanceToBucket(int32_t bucket)
    {
        for (; bucket < kBucketCount; ++bucket)
        {
            if (buckets[bucket].first)
            {
                iterBucket = bucket;
                return iterEntry = buckets[bucket].first;
            }
        }
        ResetIteration();
        return nullptr;
    }

    void ResetIteration()
    {
        iterBucket = -1;
        iterEntry = nullptr;
    }

    int32_t count = 0;
    Bucket buckets[kBucketCount];
    OvList<Entry> entries;
    int32_t iterBucket = -1;
    Entry* iterEntry = nullptr;
};

// Localization and encyclopedia texts: string keys to string values.
using OvStringMap = OvHashMap<OvString>;
