#pragma once

#include "Engine/foundation/OvList.h"

#include <cstddef>
#include <cstdint>
#include <new>

// One pool's part in the exit-time teardown; linked into a process-wide chain when the pool starts.
struct OvPoolTeardown
{
    // Destroys the live objects while every pool is still on; returns how many it destroyed.
    int32_t (*destroyLive)() = nullptr;
    // Switches the pool off and frees its blocks.
    void (*release)() = nullptr;
    OvPoolTeardown* next = nullptr;
};
void OvRegisterPoolTeardown(OvPoolTeardown* teardown);

// Exit time, once, after every static object of the program has been destroyed: destroys the
// objects still alive in any pool, then frees every block. It runs on its own (an object
// constructed before all others does it when it goes); tests may call it earlier.
void OvDestroyAllPools();

// Gives a class its own allocator of fixed-size blocks: T derives from OvRecycled<T, Base>, which
// derives from Base and adds no data member. Deleted objects' blocks are reused last in, first
// out, so steady-state frames allocate nothing. A pool starts on the first `new` of its class; when
// it is torn down the objects still alive are destroyed exactly once, and `new`/`delete` of the
// class use the heap from then on.
template <typename T, typename Base>
class OvRecycled : public Base
{
public:
    using Base::Base;

    static void* operator new(std::size_t size)
    {
        if (!pool.started)
            StartPool();
        if (!pool.enabled || size != sizeof(T))
            return ::operator new(size, std::align_val_t(alignof(T)));  // off, or a larger derived class
        return &pool.blocks->PushBack();
    }

    static void operator delete(void* object, std::size_t size)
    {
        if (!object)
            return;
        if (!pool.enabled || size != sizeof(T))
        {
            ::operator delete(object, std::align_val_t(alignof(T)));
            return;
        }
        pool.blocks->Erase(*static_cast<Storage*>(object));
    }

    // Tears this class's pool down on its own (the exit-time teardown does every pool).
    static void DestroyPool()
    {
        DestroyLive();
        Release();
    }

    static bool PoolEnabled() { return pool.enabled; }
    static int32_t LiveCount() { return pool.blocks ? pool.blocks->Count() : 0; }
    static int32_t FreeBlockCount() { return pool.blocks ? pool.blocks->FreeNodeCount() : 0; }

private:
    struct alignas(T) Storage
    {
        unsigned char bytes[sizeof(T)];
    };
    struct Pool
    {
        bool started = false;
        bool enabled = false;
        OvList<Storage>* blocks = nullptr;  // live blocks linked, deleted ones in its free chain
        OvPoolTeardown teardown;
    };

    static void StartPool()
    {
        pool.started = true;
        pool.enabled = true;
        pool.blocks = new OvList<Storage>();
        pool.teardown.destroyLive = &DestroyLive;
        pool.teardown.release = &Release;
        OvRegisterPoolTeardown(&pool.teardown);
    }

    static int32_t DestroyLive()
    {
        int32_t destroyed = 0;
        // Each object leaves the live list before its destructor runs, so a destructor that
        // deletes other pooled objects (of any class: every pool is still on) finds them linked.
        while (pool.enabled && pool.blocks->Count() > 0)
        {
            Storage& block = pool.blocks->Front();
            pool.blocks->Erase(block);
            std::launder(reinterpret_cast<T*>(&block))->~T();
            ++destroyed;
        }
        return destroyed;
    }

    static void Release()
    {
        if (!pool.enabled)
            return;
        pool.enabled = false;
        delete pool.blocks;  // every block is in the free chain now
        pool.blocks = nullptr;
    }

    // Constant-initialised and trivially destroyed: usable from any static constructor, and
    // never torn down behind the pool's back by the order of static destructors.
    static inline Pool pool;
};
