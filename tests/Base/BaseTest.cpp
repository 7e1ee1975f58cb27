/*
 * Checks the basic helpers for memory, lists, spin locks, samples and text at their limits:
 * refused sizes, empty lists, locks already held, conversion over the same memory and text that
 * does not fit. Each test builds its own state, and its steps build on one another, so their order
 * matters.
 */
#include "Base/Buffer.h"
#include "Base/List.h"
#include "Base/Lock.h"
#include "Base/Samples.h"
#include "Base/Text.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <thread>
#include <vector>

TEST(Memory, RefusesImpossibleSizesAndKeepsContentWhenGrowing)
{
    EXPECT_EQ(MyAlloc(0, MemoryKind::Zeroed), nullptr);
    EXPECT_EQ(MyAlloc(-5, MemoryKind::Zeroed), nullptr);

    CBuffer<double> buffer;
    // 2^29 doubles take 2^32 bytes, one more than 32 bits can hold.
    EXPECT_FALSE(buffer.Allocate(int64_t{1} << 29));
    ASSERT_TRUE(buffer.Allocate(2));
    buffer[1] = 7.0;
    // A refused growth must leave both elements alone, since the next one expects 0 and 7 followed
    // by zeroed space.
    EXPECT_FALSE(buffer.Grow(int64_t{1} << 40));
    ASSERT_TRUE(buffer.Grow(4));
    EXPECT_EQ(std::vector(buffer.begin(), buffer.end()), (std::vector{0.0, 7.0, 0.0, 0.0}));
}

TEST(List, KeepsOrderAndCountThroughEveryKindOfInsertion)
{
    TListHead head;
    // Starts wrong on purpose: the count of 5 below holds only if ListInit sets it to 0.
    int count = -1;
    ListInit(&head, &count);
    EXPECT_EQ(ListPopFront(&head, &count), nullptr);

    std::array<TListNode, 5> nodes;
    // The order grows as 3, then 1 3, then 0 1 3 (a null position means the front), then 0 1 2 3,
    // then 0 1 2 3 4.
    ListPushBack(&head, &nodes[3], &count);
    ListPushFront(&head, &nodes[1], &count);
    ListInsertAfter(&head, &nodes[0], nullptr, &count);
    ListInsertAfter(&head, &nodes[2], &nodes[1], &count);
    ListInsertAfter(&head, &nodes[4], /*the end marker*/ nodes[3].next, &count);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(ListPrev(&nodes[0]), nullptr);
    EXPECT_EQ(ListNext(&nodes[4]), nullptr);

    ListRemove(&nodes[2], &count);
    EXPECT_EQ(ListPrev(&nodes[3]), &nodes[1]);
    for (const int expected : {0, 1, 3, 4})
        EXPECT_EQ(ListPopFront(&head, &count), &nodes[expected]);
    EXPECT_EQ(ListLast(&head), nullptr);
    EXPECT_EQ(count, 0);
}

TEST(SpinLock, GivesUpOrSharesAsAsked)
{
    TSpinLock lock = 0;
    ASSERT_TRUE(SpinLockAcquire(lock, 0, 0));
    EXPECT_FALSE(SpinLockAcquire(lock, 25000, SpinFlag::SleepPeriodically));
    EXPECT_EQ(lock, 1);
    // This attempt fails, yet it and the shared one after it together raise the lock from 1 to 3.
    EXPECT_FALSE(SpinLockAcquire(lock, 0, SpinFlag::CountOnFailure));
    EXPECT_TRUE(SpinLockAcquire(lock, kSpinShare, 0));
    EXPECT_EQ(lock, 3);
}

TEST(SpinLock, ExcludesAnotherThread)
{
    TSpinLock lock = 0;
    int total = 0;
    const auto add = [&] {
        for (int i = 0; i < 2000; ++i)
        {
            // The result is not looked at, so a timeout of -1 must wait until the lock is held. A
            // lost update of the plain int would leave the total below 4000.
            SpinLockAcquire(lock, -1, SpinFlag::SleepFirst);
            ++total;
            SpinLockRelease(lock);
        }
    };
    std::thread other(add);
    add();
    other.join();
    EXPECT_EQ(total, 4000);
}

TEST(Samples, ConvertInPlace)
{
    const std::array<int16_t, 2> shorts{-32768, 16384};
    // The magnitude of -32768 does not fit 16 bits, so the peak stops at 32767.
    EXPECT_EQ(PeakShort(shorts.data(), 2), 32767);

    std::array<float, 4> floats{};
    std::memcpy(floats.data(), shorts.data(), sizeof shorts);
    // Source and target share memory and each step doubles the size, so both conversions must not
    // overwrite input they have yet to read. 16384 / 32768 gives 0.5.
    ShortToFloat(floats.data(), reinterpret_cast<const int16_t*>(floats.data()), 2);
    MonoToStereoFloat(floats.data(), 2);
    EXPECT_EQ(floats, (std::array{-1.0f, -1.0f, 0.5f, 0.5f}));
    EXPECT_EQ(PeakFloat(floats.data(), 4), 1.0f);
}

TEST(Text, IsCutToFitWithItsTerminator)
{
    char text[4];
    EXPECT_STREQ(SafeStrCopy(text, "abcd", sizeof text), "abc");
    EXPECT_STREQ(SafeStrCopy(text, nullptr, sizeof text), "");
    SafeStrCat(text, "x", sizeof text);
    SafeStrCat(text, "yz!", sizeof text);
    EXPECT_STREQ(text, "xyz");
}
