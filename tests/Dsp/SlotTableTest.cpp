// Calls an effect as the host does: by slot number, knowing nothing of our header's order.

#include "Support/Windows/HeapUse.h"
#include "Support/Windows/ModuleFixture.h"
#include "Support/Windows/RawCall.h"
#include "host/Playback.h"

namespace
{
constexpr int kSlotCount = 251;

/// The 32-bit words that each slot takes besides the object.
constexpr int kArgumentWords[kSlotCount] = {
    1, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0,  0, 0, 3, 0, 1, 3, 0, 1, // 0
    0, 0, 3, 1, 2, 0, 0, 0, 0, 2, 1, 1,  1, 0, 1, 2, 3, 3, 6, 6, // 20
    4, 4, 1, 1, 2, 2, 6, 6, 1, 1, 1, 1,  2, 3, 3, 0, 0, 6, 1, 4, // 40
    7, 2, 1, 0, 1, 2, 1, 4, 0, 0, 1, 1,  1, 2, 3, 2, 2, 2, 3, 2, // 60
    2, 3, 3, 1, 2, 3, 2, 2, 1, 0, 0, 4,  1, 1, 4, 2, 0, 2, 2, 1, // 80
    2, 1, 0, 1, 1, 1, 1, 0, 1, 0, 1, 11, 3, 0, 3, 3, 0, 0, 0, 4, // 100
    0, 1, 1, 5, 5, 2, 3, 1, 2, 1, 2, 1,  0, 1, 1, 0, 0, 0, 1, 2, // 120
    2, 4, 4, 4, 2, 2, 2, 0, 0, 1, 2, 2,  1, 1, 0, 3, 1, 0, 2, 2, // 140
    1, 1, 2, 0, 1, 1, 2, 3, 0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 1, 3, // 160
    2, 2, 1, 1, 1, 2, 1, 0, 1, 0, 3, 1,  0, 0, 0, 0, 0, 2, 4, 1, // 180
    1, 1, 6, 4, 8, 1, 2, 0, 1, 1, 1, 2,  1, 0, 0, 1, 1, 0, 0, 0, // 200
    0, 2, 1, 2, 1, 0, 1, 0, 1, 4, 1, 1,  0, 1, 2, 0, 0, 0, 2, 2, // 220
    0, 0, 0, 0, 0, 0, 1, 1, 0, 1, 7,                             // 240
};

// These slots need arguments or care of their own in the tests below. The numbers index the table
// above, so kCheckState, at 91, takes 4 words.
constexpr int kSetState = 88;
constexpr int kGetState = 89;
constexpr int kCheckState = 91;
constexpr int kLoadFromRiff = 111;
constexpr int kAddCompanionRecord = 151;

// Calls the slot with as many zero words as the table gives it, which serve as null pointers,
// zeros and false alike.
TRawResult CallWithZeros(IAudioEffect& effect, int slot)
{
    std::vector<uintptr_t> words(kArgumentWords[slot]);

    // The 64-bit convention passes a record by its address.
    const TRiffEffectHeader header{};
    // The table's 11 words count the record laid out in place: 3 plain arguments and 8 words of
    // record. Passed by address it shrinks to one word, which makes 4, and that address must be a
    // real one.
    if (slot == kLoadFromRiff && !kFixedLayout)
        words = {0, 0, reinterpret_cast<uintptr_t>(&header), 0};
    return CallSlot(&effect, slot, words);
}

// Slots that share one answer when all their arguments are zero.
struct TConstantAnswer
{
    std::vector<int> slots;
    int answer;
    // A bool fills just the lowest byte of the result register and the rest may hold anything, so
    // the test masks the answer with 0xFF before it compares.
    bool isBool = false;
};

// The answers stand at slot numbers, so a method that moved in the class would show up here as a
// wrong answer at its old place.
const TConstantAnswer kConstantAnswers[] = {
    {{5, 48, 240}, true, true},
    {{2, 113, 117, 131, 148, 168, 170, 173, 174, 176}, false, true},
    {{6}, 32},
    {{23}, EffectId::Resample},
    {{11, 12, 13, 25, 33, 34, 109, 120, 128, 129, 130, 132, 133, 134, 137, 138, 140, 141, 142, 143}, 0},
    {{165, 171, 172, 177, 178, 184, 185, 215, 241}, 0},
    {{122, 123, 124, 125, 126, 127, 144, 145, 146, 190, 242, 243, 244, 245}, -21},
    {{159, 167, 217, 218}, -1},
    {{155}, -2},
    {{207}, -4},
    {{197, 200}, 10},
    {{248}, 9900},
};

using SlotTable = CModuleFixture;

TEST_F(SlotTable, GivesTheConstantAnswersAtTheirPositions)
{
    const host::TEffectPtr effect = Create(EffectId::Resample);
    for (const TConstantAnswer& row : kConstantAnswers)
    {
        for (const int slot : row.slots)
        {
            const auto answer = static_cast<int>(CallWithZeros(*effect, slot).value);
            EXPECT_EQ(row.isBool ? answer & 0xFF : answer, row.answer) << "slot " << slot;
        }
    }
}

TEST_F(SlotTable, EverySlotTakesNullArgumentsAndLeavesTheStackAsItWas)
{
    for (const TEffectID id : {EffectId::Resample, EffectId::TempoPitch, EffectId::Chain})
    {
        // The reference that slot 7 drops comes back with slot 182, and slots that open something precede their ends.
        const host::TEffectPtr effect = Create(id);
        // With a second reference, slot 7 can drop one without ending the effect. After slot 182
        // has restored it, the Release below the loop must answer 1, the reference that the
        // pointer still holds.
        effect->Duplicate(0);
        // Slot 0 is left out because it destroys the object.
        for (int slot = 1; slot < kSlotCount; ++slot)
        {
            const TRawResult result = CallWithZeros(*effect, slot);
            // Bytes left on the stack mean that the method takes another number of words than the
            // table says.
            EXPECT_EQ(result.bytesLeft, 0) << "slot " << slot << " of effect " << id;
            // This slot returns an object that the caller owns, so it has to be released here.
            if (slot == kAddCompanionRecord)
                reinterpret_cast<IAudioEffect*>(result.value)->Release();
            // The zero argument has just changed the state, so the effect is put back to Opened
            // before the later slots are called.
            if (slot == kSetState)
                effect->SetState(EffectState::Opened);
        }
        EXPECT_EQ(effect->Release(), 1);
    }
    EXPECT_EQ(boxes.Take().size(), 1u) << "the chain was asked to insert effect 0";
}

TEST_F(SlotTable, AnswersTheStateAsAWordAndTakesItAsAByte)
{
    const host::TEffectPtr effect = Create(EffectId::Resample);
    // The upper bytes are deliberate rubbish. Only the 06 may be taken, and the getter must then
    // answer 6 in all 32 bits.
    CallSlot(effect.get(), kSetState, {0xABCD0006});
    EXPECT_EQ(static_cast<uint32_t>(CallSlot(effect.get(), kGetState, {}).value), 6u);
    EXPECT_EQ(CallSlot(effect.get(), kCheckState, {0x12340006, 0, 0, 0}).value & 0xFF, 1u);
    effect->SetState(EffectState::Opened);
}

TEST_F(SlotTable, FirstSlotIsAMemberFunctionThatDestroysTheEffect)
{
    using TDestructor = void*(__thiscall*)(void* object, unsigned flags);
    // An object with virtual methods begins with the address of its method table, whose first
    // entry is called here. By the Microsoft convention, flag 1 makes the destructor free the
    // memory as well.
    const auto destroy = [](void* object) { return (*static_cast<TDestructor**>(object))[0](object, 1); };

    // The first round lets one-time allocations happen before the heap is measured. release()
    // gives up the pointer's ownership, since the effect would otherwise be released again after
    // its destruction.
    destroy(Create(EffectId::Resample).release());
    const int64_t before = HeapBytesInUse();
    void* effect = Create(EffectId::Resample).release();
    // The destructor answers the address it was given, which is compared here but no longer
    // followed.
    EXPECT_EQ(destroy(effect), effect);
    EXPECT_LT(HeapGrowthSince(before), 1000);
}

TEST_F(SlotTable, LastReleaseFromInsideTheFillCallbackIsRefusedAndTheBlockCompletes)
{
    const host::TEffectPtr effect = Create(EffectId::MonoToStereo);
    TAudioFormat format = host::MakeFormat(standIn);
    effect->GlobalPlayStart(&format);

    const TFillSource source{.data = effect.get()};
    const FillCallback releaseAndFill = [](CAsynchFillContext* context) {
        // This would be the last reference. The refusal keeps the effect alive for the rest of the
        // block, and the pointer outside still owns it.
        EXPECT_EQ(static_cast<IAudioEffect*>(context->source->data)->Release(), AE_ERR_FAILED);
        std::fill_n(context->fillBuffer, context->fillBytes, 7);
        return 1;
    };
    std::vector<uint8_t> block(16);
    EXPECT_EQ(
        effect->CalcFromSource(block.data(), 16, &source, 0, Layout::ShortMono, Layout::ShortStereo, releaseAndFill),
        AE_OK);
    // Each 16-bit sample from the callback is 0x0707, and copying it to both channels leaves every
    // byte at 7.
    EXPECT_EQ(block, std::vector<uint8_t>(16, 7));
}

using EffectLifeSlow = CModuleFixture;

TEST_F(EffectLifeSlow, ThousandRoundsOfCreatePlayAndReleaseLeakNothing)
{
    host::CSource source({std::vector<float>(2000, 0.5f)});
    const auto round = [&] {
        const host::TEffectPtr effect = Create(EffectId::Resample);
        effect->SetParameterValueByID(0, 1.5f, true);
        effect->SetEnabled(true);
        host::CPlayback(*effect, source).Render(1500);
    };

    // One round goes unmeasured, so that what is set up on first use does not count as a leak.
    round();
    const int64_t before = HeapBytesInUse();
    for (int count = 0; count < 1000; ++count)
        round();
    // Fewer than 1000 bytes after 1000 rounds rules out a leak of even one byte per round.
    EXPECT_LT(HeapGrowthSince(before), 1000);
}
} // namespace
