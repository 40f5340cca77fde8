// Memory made ready ahead of a buffer's growth: a `new` of exactly the
// prepared size is given the ready block, any other size is served as usual,
// and a block nobody takes can be given back.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "core/ReadyMemory.h"

namespace {

constexpr std::size_t kBytes = 8 * 1024 * 1024 + 123;

bool WaitUntilReady(std::size_t bytes) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!qf::IsMemoryBlockReady(bytes)) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A ready block is a whole allocation of its own; the heap puts its own
// bookkeeping in front of a block it serves.
bool IsWholeAllocation(const void *address) {
    MEMORY_BASIC_INFORMATION info = {};
    return VirtualQuery(address, &info, sizeof(info)) && info.AllocationBase == address;
}

bool IsFreedMemory(const void *address) {
    MEMORY_BASIC_INFORMATION info = {};
    return VirtualQuery(address, &info, sizeof(info)) && info.State == MEM_FREE;
}

}  // namespace

TEST(ReadyMemoryTest, ANewOfThePreparedSizeTakesTheReadyBlockAndADeleteGivesItBack) {
    qf::PrepareMemoryBlock(kBytes);
    ASSERT_TRUE(WaitUntilReady(kBytes));
    // Other sizes leave it where it is.
    auto smaller = std::make_unique<char[]>(kBytes - 1);
    EXPECT_FALSE(IsWholeAllocation(smaller.get()));
    EXPECT_TRUE(qf::IsMemoryBlockReady(kBytes));

    std::vector<char> buffer;
    buffer.reserve(kBytes);
    const char *taken = buffer.data();
    EXPECT_TRUE(IsWholeAllocation(taken));
    EXPECT_FALSE(qf::IsMemoryBlockReady(kBytes));
    buffer.assign(kBytes, 'x');
    EXPECT_EQ(buffer.back(), 'x');
    EXPECT_EQ(buffer.data(), taken);
    buffer = std::vector<char>();
    EXPECT_TRUE(IsFreedMemory(taken));

    // Only one new was waiting for: the next is served as usual.
    auto next = std::make_unique<char[]>(kBytes);
    EXPECT_FALSE(IsWholeAllocation(next.get()));
}

TEST(ReadyMemoryTest, BlocksNobodyTakesAreGivenBack) {
    qf::PrepareMemoryBlock(kBytes);
    ASSERT_TRUE(WaitUntilReady(kBytes));
    qf::DropReadyMemory();
    EXPECT_FALSE(qf::IsMemoryBlockReady(kBytes));
    auto served = std::make_unique<char[]>(kBytes);
    EXPECT_FALSE(IsWholeAllocation(served.get()));
}

TEST(ReadyMemoryTest, SmallBlocksAreServedAsUsual) {
    constexpr std::size_t kSmall = qf::kLeastReadyBlock - 1;
    EXPECT_TRUE(qf::IsMemoryBlockReady(kSmall));
    qf::PrepareMemoryBlock(kSmall);
    auto served = std::make_unique<char[]>(kSmall);
    EXPECT_FALSE(IsWholeAllocation(served.get()));
}
