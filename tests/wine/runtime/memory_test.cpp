// Slots 6, 7, 8 and the list preparation of service 12.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "runtime/win/control.h"
#include "runtime/win/runtime.h"

namespace vel::win {
namespace {

TEST(Memory, GrowingOneElementAtATimeKeepsContentsAndRarelyMoves) {
    // A list grown by one element per append: {1, count, elements...}.
    auto* block = static_cast<int32_t*>(allocate(8));
    // The header word starts at 1 and the count at 0; each pass below raises the count before it
    // writes the new element.
    block[0] = 1;
    block[1] = 0;
    std::set<int32_t*> places{block};
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        // Each step asks for 8 header bytes plus 4 bytes per element: 12 bytes at i = 0 and 80008
        // bytes at i = 19999.
        block = static_cast<int32_t*>(resize(block, static_cast<uint32_t>(8 + (i + 1) * 4)));
        block[1] = i + 1;
        block[2 + i] = i * 3;
        // The set keeps every distinct address the block has had, so its size counts the moves
        // plus the first place.
        places.insert(block);
    }
    for (int i = 0; i < n; ++i) ASSERT_EQ(block[2 + i], i * 3) << "element " << i;
    // Geometric growth: a handful of moves, not one per element.
    EXPECT_LE(places.size(), 20u);
    release(block);
}

TEST(Memory, ShrinkingKeepsTheBlockAndGrowingAgainZeroesTheNewPart) {
    auto* p = static_cast<unsigned char*>(allocate(16));
    // A new block must come back zeroed.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(p[i], 0) << "byte " << i;
    std::memset(p, 0xAB, 16);
    // Shrinking must return the same address.
    EXPECT_EQ(resize(p, 4), p);
    auto* q = static_cast<unsigned char*>(resize(p, 64));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(q[i], 0xAB) << "kept byte " << i;
    // Only bytes 0 to 3 outlived the shrink to 4, so only they are checked as kept; bytes 16 on
    // lie past the first size and must be zero.
    for (int i = 16; i < 64; ++i) EXPECT_EQ(q[i], 0) << "new byte " << i;
    release(q);
}

TEST(Memory, ReleaseOfNullIsHarmlessAndResizeOfNullAllocates) {
    release(nullptr);
    void* p = resize(nullptr, 10);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(ownsBlock(p));
    release(p);
    auto* zero = allocate(0);
    // Even a zero-byte request gives a real block that release accepts.
    EXPECT_NE(zero, nullptr);
    release(zero);
}

TEST(Memory, TextsAreFreshBlocksEvenWhenEmpty) {
    Value a = newText(""), b = newText("");
    ASSERT_NE(a.low, 0u);
    // Two empty texts get separate blocks, so each is released once on its own.
    EXPECT_NE(a.low, b.low);
    EXPECT_EQ(a.type, kText);
    EXPECT_STREQ(reinterpret_cast<const char*>(a.low), "");
    EXPECT_TRUE(ownsBlock(reinterpret_cast<void*>(a.low)));
    release(reinterpret_cast<void*>(a.low));
    release(reinterpret_cast<void*>(b.low));
}

// A list in the image's constant layout {1, 0}, not made by allocate, so ownsBlock is false for
// it.
int32_t g_constantEmptyList[2] = {1, 0};

TEST(Memory, PreparingAListReplacesTheConstantOnlyOnce) {
    int32_t* list = g_constantEmptyList;
    // prepareList swaps a list the allocator does not own for an owned block with the same header
    // and count.
    prepareList(4, &list);
    ASSERT_NE(list, g_constantEmptyList);
    EXPECT_TRUE(ownsBlock(list));
    EXPECT_EQ(list[0], 1);
    EXPECT_EQ(list[1], 0);
    EXPECT_EQ(g_constantEmptyList[1], 0) << "the constant is never written";

    int32_t* prepared = list;
    prepareList(4, &list);
    EXPECT_EQ(list, prepared) << "a block of ours stays as it is";

    // Once prepared, the list grows with resize like any owned block: 12 bytes is the 8-byte
    // header plus one element.
    list = static_cast<int32_t*>(resize(list, 12));
    list[1] = 1;
    list[2] = 42;
    EXPECT_EQ(list[2], 42);
    release(list);
}

}  // namespace
}  // namespace vel::win
