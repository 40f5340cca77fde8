// Ready memory, and the program's own `new` and `delete` that hand it out.
//
// Everything here is initialised before any code runs (no constructors): the
// first `new` of the program may come before this file's turn to initialise.
#include "core/ReadyMemory.h"

#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <system_error>
#include <thread>

namespace qf {

namespace {

constexpr std::size_t kPageSize = 4096;
constexpr int kMostBlocks = 4;  // ready or on their way
constexpr int kMostTaken = 16;  // handed out and not deleted yet

struct Block {
    std::size_t bytes = 0;  // 0: the slot is free
    void *address = nullptr;  // null while the worker makes it ready
    bool dropped = false;  // given back while on its way
};

SRWLOCK lock = SRWLOCK_INIT;
Block blocks[kMostBlocks];
void *taken[kMostTaken];
// Read without the lock, so that every other `new` and `delete` costs one load.
std::atomic<int> readyCount{0};
std::atomic<int> takenCount{0};

class Locked {
public:
    Locked() { AcquireSRWLockExclusive(&lock); }
    ~Locked() { ReleaseSRWLockExclusive(&lock); }
    Locked(const Locked &) = delete;
    Locked &operator=(const Locked &) = delete;
};

void Release(void *address) { VirtualFree(address, 0, MEM_RELEASE); }

// The worker: commits the block and writes once to every page of it.
void MakeReady(std::size_t bytes) {
    void *address = VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (address) {
        auto *pages = static_cast<volatile char *>(address);
        for (std::size_t at = 0; at < bytes; at += kPageSize) pages[at] = 0;
    }
    bool keep = false;
    {
        Locked locked;
        for (Block &block : blocks) {
            if (block.bytes != bytes || block.address) continue;
            keep = address && !block.dropped;
            if (keep) {
                block.address = address;
                readyCount.fetch_add(1, std::memory_order_release);
            } else {
                block = Block{};
            }
            break;
        }
    }
    if (address && !keep) Release(address);
}

void *TakeReadyBlock(std::size_t bytes) {
    Locked locked;
    for (Block &block : blocks) {
        if (block.bytes != bytes || !block.address) continue;
        for (void *&slot : taken) {
            if (slot) continue;
            slot = block.address;
            takenCount.fetch_add(1, std::memory_order_release);
            block = Block{};
            readyCount.fetch_sub(1, std::memory_order_release);
            return slot;
        }
        return nullptr;  // too many out already: served as usual
    }
    return nullptr;
}

bool GiveBackIfTaken(void *address) {
    {
        Locked locked;
        void **found = nullptr;
        for (void *&slot : taken)
            if (slot == address) found = &slot;
        if (!found) return false;
        *found = nullptr;
        takenCount.fetch_sub(1, std::memory_order_release);
    }
    Release(address);
    return true;
}

void *Allocate(std::size_t bytes) {
    if (bytes >= kLeastReadyBlock && readyCount.load(std::memory_order_acquire) > 0)
        if (void *block = TakeReadyBlock(bytes)) return block;
    for (;;) {
        if (void *address = std::malloc(bytes ? bytes : 1)) return address;
        const std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

void Free(void *address) noexcept {
    if (!address) return;
    if (takenCount.load(std::memory_order_acquire) > 0 && GiveBackIfTaken(address)) return;
    std::free(address);
}

}  // namespace

void PrepareMemoryBlock(std::size_t bytes) {
    if (bytes < kLeastReadyBlock) return;
    void *madeWay = nullptr;
    {
        Locked locked;
        Block *slot = nullptr;
        for (Block &block : blocks) {
            if (block.bytes == bytes && !block.dropped) return;
            if (!block.bytes && !slot) slot = &block;
        }
        // All taken: a ready block nobody has asked for makes way.
        for (Block &block : blocks) {
            if (slot) break;
            if (!block.address) continue;
            madeWay = block.address;
            readyCount.fetch_sub(1, std::memory_order_release);
            slot = &block;
        }
        if (!slot) return;
        *slot = Block{bytes, nullptr, false};
    }
    if (madeWay) Release(madeWay);
    try {
        std::thread(MakeReady, bytes).detach();
    } catch (const std::system_error &) {
        // No worker: the slot is free again, and the allocation is served as usual.
        Locked locked;
        for (Block &block : blocks)
            if (block.bytes == bytes && !block.address && !block.dropped) {
                block = Block{};
                break;
            }
    }
}

void DropReadyMemory() {
    void *ready[kMostBlocks] = {};
    {
        Locked locked;
        for (int i = 0; i < kMostBlocks; ++i) {
            Block &block = blocks[i];
            if (!block.bytes) continue;
            if (!block.address) {
                block.dropped = true;
                continue;
            }
            ready[i] = block.address;
            block = Block{};
            readyCount.fetch_sub(1, std::memory_order_release);
        }
    }
    for (void *address : ready)
        if (address) Release(address);
}

bool IsMemoryBlockReady(std::size_t bytes) {
    if (bytes < kLeastReadyBlock) return true;
    Locked locked;
    for (const Block &block : blocks)
        if (block.bytes == bytes && block.address) return true;
    return false;
}

}  // namespace qf

void *operator new(std::size_t bytes) { return qf::Allocate(bytes); }
void *operator new[](std::size_t bytes) { return qf::Allocate(bytes); }
void *operator new(std::size_t bytes, const std::nothrow_t &) noexcept {
    try {
        return qf::Allocate(bytes);
    } catch (...) {
        return nullptr;
    }
}
void *operator new[](std::size_t bytes, const std::nothrow_t &) noexcept {
    try {
        return qf::Allocate(bytes);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void *address) noexcept { qf::Free(address); }
void operator delete[](void *address) noexcept { qf::Free(address); }
void operator delete(void *address, std::size_t) noexcept { qf::Free(address); }
void operator delete[](void *address, std::size_t) noexcept { qf::Free(address); }
void operator delete(void *address, const std::nothrow_t &) noexcept { qf::Free(address); }
void operator delete[](void *address, const std::nothrow_t &) noexcept { qf::Free(address); }
