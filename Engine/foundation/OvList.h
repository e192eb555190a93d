#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <new>

// The two links every list node starts with; the list object itself is one too (its own sentinel).
struct OvListLink
{
    OvListLink* next = nullptr;
    OvListLink* prev = nullptr;
};

// Doubly linked list that recycles its nodes. The list object is its own sentinel; a list whose
// fields are all zero (a static object before any constructor ran) is a valid empty list, so
// lists can be used from any static constructor. Nodes never move and are never freed while the
// list lives: an erased node waits in `freeNodes` with its payload untouched, and the next
// insertion takes it back (the caller assigns the new value). Only Clear returns nodes to the heap.
template <typename T>
class OvList
{
public:
    constexpr OvList() = default;
    ~OvList() { Clear(); }
    OvList(const OvList&) = delete;
    OvList& operator=(const OvList&) = delete;

    int32_t Count() const { return count; }
    bool IsEmpty() const { return count == 0; }

    // A node linked at the tail (or head); it becomes the cursor. A recycled node still holds its
    // old payload.
    T& PushBack() { return *PayloadOf(LinkBefore(Sentinel(), TakeNode())); }
    T& PushFront() { return *PayloadOf(LinkBefore(First(Sentinel()), TakeNode())); }
    T& PushBack(const T& value) { return PushBack() = value; }
    T& PushFront(const T& value) { return PushFront() = value; }

    T& Front() { return *PayloadOf(First(Sentinel())); }
    T& Back() { return *PayloadOf(Last(Sentinel())); }

    // Payload of the n-th node from the front (0 <= n < Count()).
    T& At(int32_t n)
    {
        assert(n >= 0 && n < count);
        OvListLink* link = First(Sentinel());
        while (n-- > 0)
            link = link->next;
        return *PayloadOf(link);
    }

    // The embedded cursor: First/Next move it and return the payload, or null past the end.
    T* First() { return CursorTo(First(Sentinel())); }
    T* Next() { return cursor && cursor != Sentinel() ? CursorTo(cursor->next) : nullptr; }
    T* Current() { return cursor && cursor != Sentinel() ? PayloadOf(cursor) : nullptr; }

    // Puts the cursor on the first node equal to `value`; false (cursor on no node) when absent.
    bool Find(const T& value)
    {
        for (OvListLink* link = First(Sentinel()); link != Sentinel(); link = link->next)
        {
            if (*PayloadOf(link) == value)
            {
                cursor = link;
                return true;
            }
        }
        cursor = Sentinel();
        return false;
    }

    // Unlinks the cursor's node into the free chain; the cursor moves to the node that followed.
    void EraseCurrent()
    {
        if (count > 0 && cursor && cursor != Sentinel())
            Unlink(cursor);
    }

    // Unlinks the node holding `payload` (which must be linked in this list) into the free chain;
    // a cursor standing on it moves to the node that followed.
    void Erase(T& payload) { Unlink(LinkOf(&payload)); }

    // Moves every linked node to the free chain without touching their payloads.
    void RecycleAll()
    {
        if (count > 0)
        {
            OvListLink* first = First(Sentinel());
            OvListLink* last = Last(Sentinel());
            for (OvListLink* link = first; link != Sentinel(); link = link->next)
                link->prev = nullptr;
            last->next = freeNodes;
            freeNodes = first;
        }
        head.next = head.prev = Sentinel();
        count = 0;
        cursor = nullptr;
    }

    // Frees every node, linked or free, destroying its payload; the list is empty afterwards.
    void Clear()
    {
        RecycleAll();
        while (freeNodes)
        {
            OvListLink* link = freeNodes;
            freeNodes = link->next;
            FreeNode(link);
        }
    }

    class Iterator
    {
    public:
        explicit Iterator(OvListLink* link) : link(link) {}
        T& operator*() const { return *PayloadOf(link); }
        T* operator->() const { return PayloadOf(link); }
        Iterator& operator++()
        {
            link = link->next;
            return *this;
        }
        bool operator==(const Iterator& other) const { return link == other.link; }

    private:
        OvListLink* link;
    };
    // Range-for over the payloads, front to back. Erasing the current element during the walk
    // is not allowed; use the cursor (First/Next/EraseCurrent/Current) for that.
    Iterator begin() { return Iterator(First(Sentinel())); }
    Iterator end() { return Iterator(Sentinel()); }

    // Payload placement inside a node: right after the two links, suitably aligned.
    static constexpr std::size_t kNodeAlign = alignof(T) > alignof(OvListLink) ? alignof(T) : alignof(OvListLink);
    static constexpr std::size_t kPayloadOffset = (sizeof(OvListLink) + alignof(T) - 1) / alignof(T) * alignof(T);
    static constexpr std::size_t kNodeSize = kPayloadOffset + sizeof(T);

    // Number of idle nodes waiting in the free chain (walks it: for tests and statistics).
    int32_t FreeNodeCount() const
    {
        int32_t n = 0;
        for (const OvListLink* link = freeNodes; link; link = link->next)
            ++n;
        return n;
    }

private:
    OvListLink* Sentinel() { return &head; }
    const OvListLink* Sentinel() const { return &head; }
    // A null link in the sentinel stands for the sentinel itself (zero-filled list).
    OvListLink* First(OvListLink* sentinel) { return head.next ? head.next : sentinel; }
    OvListLink* Last(OvListLink* sentinel) { return head.prev ? head.prev : sentinel; }

    static T* PayloadOf(OvListLink* link)
    {
        return std::launder(reinterpret_cast<T*>(reinterpret_cast<unsigned char*>(link) + kPayloadOffset));
    }
    static OvListLink* LinkOf(T* payload)
    {
        return reinterpret_cast<OvListLink*>(reinterpret_cast<unsigned char*>(payload) - kPayloadOffset);
    }

    T* CursorTo(OvListLink* link)
    {
        cursor = link;
        return link != Sentinel() ? PayloadOf(link) : nullptr;
    }

    OvListLink* TakeNode()
    {
        if (OvListLink* link = freeNodes)
        {
            freeNodes = link->next;
            return link;
        }
        void* memory = ::operator new(kNodeSize, std::align_val_t(kNodeAlign));
        OvListLink* link = new (memory) OvListLink();
        new (PayloadOf(link)) T();
        return link;
    }

    static void FreeNode(OvListLink* link)
    {
        PayloadOf(link)->~T();
        ::operator delete(static_cast<void*>(link), std::align_val_t(kNodeAlign));
    }

    OvListLink* LinkBefore(OvListLink* position, OvListLink* link)
    {
        if (!head.next)
            head.next = head.prev = Sentinel();
        OvListLink* before = position == Sentinel() ? Last(Sentinel()) : position->prev;
        link->next = position;
        link->prev = before;
        before->next = link;
        if (position == Sentinel())
            head.prev = link;
        else
            position->prev = link;
        ++count;
        cursor = link;
        return link;
    }

    void Unlink(OvListLink* link)
    {
        if (!link->prev)
            return;  // already in the free chain: erasing it twice would tie the chain in a loop
        OvListLink* after = link->next;
        link->prev->next = after;
        after->prev = link->prev;
        if (cursor == link)
            cursor = after;
        link->prev = nullptr;
        link->next = freeNodes;
        freeNodes = link;
        --count;
    }

    OvListLink head;  // next: first node, prev: last node (or the list itself when empty)
    OvListLink* freeNodes = nullptr;
    int32_t count = 0;
    OvListLink* cursor = nullptr;  // the list itself or null when on no node
};
