/*
 * Calls the panel's virtual functions by their slot numbers, as a host does that knows only the
 * binary layout. One test compares results and effects with the typed interface, the other the
 * number of argument bytes that each slot takes off the stack. A virtual method added, moved or
 * given other parameters shows up here.
 */
#include "EditorFixture.h"
#include "Support/Windows/RawCall.h"

using ModuleSlots = CEditorFixture;

TEST_F(ModuleSlots, StandWhereTheHostExpectsThem)
{
    Open();
    IAudioFXModule* panel = &window->Panel();
    EXPECT_EQ(CallSlot(panel, 1, {0}).value, reinterpret_cast<uintptr_t>(&chain.Active()));
    EXPECT_EQ(static_cast<int>(CallSlot(panel, 5, {}).value), kTimeProcessorModule);
    EXPECT_EQ(static_cast<int>(CallSlot(panel, 14, {}).value), EffectId::TempoPitch);
    EXPECT_EQ(static_cast<uint32_t>(CallSlot(panel, 40, {}).value), panel->GetCtlBkColor());

    CallSlot(panel, 27, {Control::TempoKnob, 240});
    EXPECT_EQ(Tempo(), 2.0);
    CallSlot(panel, 23, {Control::Reset});
    EXPECT_EQ(Tempo(), 1.0);
    CallSlot(panel, 3, {0, 0});
    EXPECT_EQ(static_cast<int>(CallSlot(panel, 30, {1}).value), 0);
}

TEST_F(ModuleSlots, KeepTheStackBalanced)
{
    // The words of arguments of the slots 1 to 45, ten to a row.
    // clang-format off
    constexpr int kWords[] = {
        1, 1, 2, 0, 0, 1, 1, 0, 0, 12,
        2, 7, 7, 0, 0, 1, 1, 0, 0, 0,
        0, 2, 1, 1, 2, 2, 2, 3, 1, 1,
        1, 1, 3, 0, 2, 1, 1, 1, 2, 0,
        2, 0, 1, 2, 7,
    };
    // clang-format on

    Open();
    // Each slot gets as many zero words as its entry says: slot 10 takes kWords[9], which is 12.
    for (int slot = std::ssize(kWords); slot >= 1; --slot)
        EXPECT_EQ(CallSlot(&window->Panel(), slot, std::vector<uintptr_t>(kWords[slot - 1])).bytesLeft, 0) << slot;

    // The check can see a mismatch.
    EXPECT_EQ(CallSlot(&window->Panel(), 4, {0}).bytesLeft, kFixedLayout ? 4 : 0);
}
