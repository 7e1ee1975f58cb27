/*
 * Exercises what an effect stores and how it hands it on: parameter values and buffers, switches,
 * deferred updates, the serialized settings block, copies, substitutes and reference counts. Most
 * tests set something through the public calls and read it back, and some start play first because
 * updates, dry blocks and substitution depend on the play state. They share no state, since the
 * fixture builds a new effect for each test.
 */
#include "AudioEffects/Core/Extras/BufferOperations.h"
#include "AudioEffects/Core/Extras/ChainFromIds.h"
#include "AudioEffects/Core/Extras/Helpers.h"
#include "AudioEffects/Core/Extras/PlanarChannels.h"
#include "EffectFixture.h"

namespace
{
using EffectSettings = CEffectFixture;

TSamples Curve(IAudioEffect& effect)
{
    int bytes = 0;
    const auto* data = static_cast<const float*>(effect.GetParameterBufferData(CTestEffect::kCurve, &bytes));
    effect.ReleaseParameterBuffer(CTestEffect::kCurve);
    return {data, data + bytes / sizeof(float)};
}

TEST_F(EffectSettings, AnnouncesOnlyRealChangesOfAnEffectThatIsOn)
{
    effect.announced.clear();
    // Gain starts at 1, so this call changes nothing and adds no entry to announced.
    effect.SetParameterValueByID(CTestEffect::kGain, 1, true);
    EXPECT_TRUE(effect.WasChanged(true));
    // Clamping brings 9 down to the maximum of 4. The unclamped call below stores 9 as it is, and
    // stays silent because its announce argument is false.
    effect.SetParameterValueByID(CTestEffect::kGain, 9, true, /*clamp*/ true);
    EXPECT_EQ(effect.GetParameterValueByID(CTestEffect::kGain), 4);
    effect.SetParameterValueByID(CTestEffect::kGain, 9, false);
    EXPECT_EQ(effect.GetParameterValueByID(CTestEffect::kGain), 9);

    effect.AddParameter({5, "flag", 0, 1, 0, ParameterFlag::AnnouncedWhileOff});
    effect.SetEnabled(false);
    // With the effect off, kSpare changes without an announcement, while parameter 5 is announced
    // thanks to its AnnouncedWhileOff flag.
    effect.SetParameterValueByID(CTestEffect::kSpare, 1, true);
    effect.SetParameterValueByID(5, 1, true);
    EXPECT_EQ(effect.announced, (std::vector{CTestEffect::kGain, kAllParameters, 5}));
}

TEST_F(EffectSettings, RefusesBadParameters)
{
    // The default of 1.5 lies outside the range of 0 to 1.
    EXPECT_EQ(effect.AddParameter({9, "", 0, 1, 1.5f}), AE_ERR_BAD_VALUE);
    // Ids of common parameters are reserved here; AddCommonParameter is the call that takes them.
    EXPECT_EQ(effect.AddParameter({CommonParameter::DryWet, "", 0, 1, 0}), AE_ERR_RESERVED_ID);
    EXPECT_EQ(effect.RemoveParameter(CTestEffect::kGain), AE_ERR_MISSING);
    EXPECT_EQ(effect.RemoveParameter(CTestEffect::kSpare), AE_OK);
    // With kSpare gone, index 1 is past the end. A lookup that finds nothing gives -1 for an id
    // and an empty string, not null, for a name.
    EXPECT_EQ(effect.GetParameterID(1), -1);
    EXPECT_STREQ(effect.GetParameterNameByID(CTestEffect::kSpare), "");
}

TEST_F(EffectSettings, MetersDecayAsTheyAreRead)
{
    effect.AddCommonParameter(CommonParameter::PeakLeftPre, 0);
    effect.SetParameterValueByID(CommonParameter::PeakLeftPre, 2, true);
    // Reading has a side effect: the first read returns the stored 2 and lowers the meter, so the
    // second returns 0.5. The order of these two lines therefore matters.
    EXPECT_EQ(effect.GetParameterValueByID(CommonParameter::PeakLeftPre), 2.0);
    EXPECT_EQ(effect.GetParameterValueByID(CommonParameter::PeakLeftPre), 0.5);
}

TEST_F(EffectSettings, AutomaticSwitchesCanBeUndoneAndForbiddenOnesFail)
{
    effect.SetEnabled(false, false, /*automatic*/ true);
    effect.SetBypassed(true, false, /*automatic*/ true);
    EXPECT_EQ(effect.GetSwitchMask(), 0x33u);
    EXPECT_TRUE(effect.RestoreEnabled());
    // False is the bypass state after the restore and not a failure, as the empty mask at the end
    // confirms.
    EXPECT_FALSE(effect.RestoreBypassed());

    effect.AddEffectFlags(EffectFlag::AlwaysOn | EffectFlag::NoBypass);
    EXPECT_FALSE(effect.SetEnabled(false));
    EXPECT_FALSE(effect.SetBypassed(true));
    // Zero covers both halves: the restores left no bit of 0x33 behind, and the refused switches
    // set none.
    EXPECT_EQ(effect.GetSwitchMask(), 0u);
}

TEST_F(EffectSettings, UpdatesWaitDuringPlayAndSurviveAFailure)
{
    effect.updateStatus = AE_ERR_FAILED;
    // A failed update is logged but stays pending, so the next start tries the same bit again.
    // That explains the two entries of 1 below.
    EXPECT_EQ(effect.Update(1), AE_ERR_FAILED);
    effect.updateStatus = AE_OK;
    Start();
    Pull(4);
    // During play the bits are only collected. Stopping does not apply them; the next start
    // delivers both at once, as 2 | 4 = 6.
    effect.Update(2);
    effect.Update(4);
    effect.GlobalPlayStop();
    EXPECT_EQ(effect.updates, (std::vector{1u, 1u}));
    Start();
    EXPECT_EQ(effect.updates.back(), 6u);
}

TEST_F(EffectSettings, BlocksPassDryInsideAnUpdate)
{
    effect.SetParameterValueByID(CTestEffect::kGain, 2, true);
    Start();
    EXPECT_EQ(effect.BeginUpdate(), AE_OK);
    // The dry block still consumes sample 1 of the source. The next block therefore holds sample
    // 2, and a gain of 2 makes it 4.
    EXPECT_EQ(Pull(1), TSamples{1});
    effect.EndUpdate();
    EXPECT_EQ(Pull(1), TSamples{4});
}

TEST_F(EffectSettings, ParameterBuffersGrowShrinkAndReturnToTheirDefault)
{
    EXPECT_EQ(Curve(effect), (TSamples{0.25f, 0.5f, 0}));
    const float value = 7;
    // Writing element 4 of a three-element curve grows it to five and fills the gap at element 3
    // with zero.
    EXPECT_EQ(effect.SetParameterBufferDataAt(CTestEffect::kCurve, &value, 4, 4, 4, false, false), AE_OK);
    // A pending write reports success but does not show in the data yet: element 0 still reads
    // 0.25 below.
    EXPECT_EQ(effect.SetParameterBufferDataAt(CTestEffect::kCurve, &value, 4, 0, 4, false, /*pending*/ true), AE_OK);
    EXPECT_EQ(Curve(effect), (TSamples{0.25f, 0.5f, 0, 0, 7}));
    // An index of INT_MAX times 4 bytes does not fit an int, so the write must be refused before
    // it changes the size.
    EXPECT_EQ(effect.SetParameterBufferDataAt(CTestEffect::kCurve, &value, 4, INT_MAX, 4, false, false),
              AE_ERR_MISSING);

    // The buffer shrinks to one float. Reset restores the default contents but keeps the present
    // size, so only 0.25 comes back.
    effect.SetParameterBufferData(CTestEffect::kCurve, &value, 4, /*resize*/ true);
    effect.Reset();
    EXPECT_EQ(Curve(effect), TSamples{0.25f});
    EXPECT_EQ(effect.AddShortParameterBuffer({CTestEffect::kCurve, "again", 1}), AE_ALREADY_EXISTS);

    char text[] = "xxxxx";
    // The result counts the terminator: six letters and one more make 7.
    EXPECT_EQ(effect.SetParameterBufferText("abcdef", CTestEffect::kLabel, false), 7);
    // A room of 4 holds three letters and the terminator, so the text is cut and still ends
    // properly.
    effect.GetParameterBufferText(text, CTestEffect::kLabel, 4);
    EXPECT_STREQ(text, "abc");
    // The curve is not a text buffer, and 0 reports that nothing was written.
    EXPECT_EQ(effect.SetParameterBufferText("abc", CTestEffect::kCurve, false), 0);
}

TEST_F(EffectSettings, AppendingToABufferSeldomMovesItAndItsSizeStaysExact)
{
    constexpr int kCount = 2000;
    const void* place = nullptr;
    int moves = 0;
    for (int index = 3; index < kCount; ++index)
    {
        const float value = 7;
        effect.SetParameterBufferDataAt(CTestEffect::kCurve, &value, 4, index, 4, false, false);
        ASSERT_EQ(effect.GetParameterBufferLength(CTestEffect::kCurve), index + 1);
        const void* data = effect.FindParameterBuffer(CTestEffect::kCurve)->GetData();
        // Counts the appends after which the data lies elsewhere. The first pass counts too, as
        // place starts out null.
        moves += std::exchange(place, data) != data;
    }
    // Fewer than 20 moves in 1997 appends means that room is reserved ahead, while the reported
    // length must still be exact after each append.
    EXPECT_LT(moves, 20);

    // The change is in bytes and may be negative: 8000 + (4 - 2000) * 4 = 16 bytes, or four
    // floats.
    EXPECT_EQ(effect.GrowParameterBuffer(CTestEffect::kCurve, (4 - kCount) * 4), 16);
    EXPECT_EQ(effect.GrowParameterBuffer(CTestEffect::kCurve, 4), 20);
    // The regrown fifth float must read 0, although its place held a 7 before the cut.
    EXPECT_EQ(Curve(effect), (TSamples{0.25f, 0.5f, 0, 7, 0}));
}

TEST_F(EffectSettings, MemoryBlockHoldsPlanarChannels)
{
    EXPECT_EQ(effect.LockMemoryBlock(false), nullptr) << "too small for its header";
    ASSERT_TRUE(SetupPlanarChannels(effect, 2, 5));

    auto* table = static_cast<TPlanarTable*>(effect.LockMemoryBlock(/*tryOnly*/ true));
    ASSERT_NE(table, nullptr);
    // The lock is already held, and with tryOnly the call returns null at once instead of waiting,
    // even on the thread that holds it.
    EXPECT_EQ(effect.LockMemoryBlock(/*tryOnly*/ true), nullptr);
    const TPlanarChannel* last = GetPlanarChannel(*table, 1);
    EXPECT_EQ(last->end - last->start, 5);
    // The last channel must end inside the block, or writing its samples would overrun the
    // allocation.
    EXPECT_LE(reinterpret_cast<uint8_t*>(last->end) - reinterpret_cast<uint8_t*>(table),
              effect.GetParameterBufferSize(kMemoryBlockId));
    EXPECT_EQ(GetPlanarChannel(*table, 2), nullptr);
    effect.UnlockMemoryBlock(table);
}

TEST_F(EffectSettings, SettingsBlockHasItsFixedLayoutAndIsCheckedOnTheWayBack)
{
    effect.SetParameterValueByID(CTestEffect::kGain, 4, true);
    effect.SetBypassed(true);
    effect.userData = {1, 2, 3, 4, 5};
    int count = 0;
    const uint32_t* words = effect.GetSettingsBlock(&count);
    const std::vector block(words, words + count);
    // The first word is the length of the whole block in words. The last three hold the user data:
    // its length of 5 bytes, then the bytes packed four to a word with the lowest first, and zeros
    // to fill the final word.
    EXPECT_EQ(block,
              (std::vector<uint32_t>{12, CTestEffect::kId, 1, 2, 4, 0, 0x80000000, 1, 0x40000000, 5, 0x04030201, 5}));

    CTestEffect other;
    EXPECT_EQ(other.ApplySettingsBlock(block.data()), AE_OK);
    EXPECT_EQ(other.Value(CTestEffect::kGain), 4);
    EXPECT_TRUE(other.IsBypassed());
    EXPECT_EQ(other.userData, effect.userData);

    // Each pair names a word and its bad value. The first three claim fewer words than the block
    // has, and the last gives the user data an impossible length.
    const std::pair<int, uint32_t> damages[] = {{0, 4}, {0, 8}, {0, 11}, {4, 2}, {7, 9}, {9, UINT32_MAX}};
    for (const auto& [index, word] : damages)
    {
        // Starting from a fresh copy keeps exactly one word wrong in each pass.
        std::vector damaged = block;
        damaged[index] = word;
        EXPECT_EQ(other.ApplySettingsBlock(damaged.data()), AE_ERR_MISSING) << index << " " << word;
    }
}

TEST_F(EffectSettings, DuplicatesAndCopiesCarryEverySetting)
{
    const float curve[] = {1, 2, 3, 4};
    effect.SetParameterValueByID(CTestEffect::kSpare, -1, true);
    effect.SetParameterBufferData(CTestEffect::kCurve, curve, sizeof curve, true);
    effect.SetParameterBufferText("label", CTestEffect::kLabel, false);
    effect.SetBypassed(true);
    effect.AddEffectFlags(EffectFlag::Hidden);
    effect.SetProperty(Property::SampleRate, 48000);
    effect.SetUserValue(17);
    effect.SetDialogPosition(10, 20);

    IAudioEffect* const originals[] = {nullptr, &effect};
    // A null original keeps its place in the result, so the clone of effect is found at index 1.
    const std::vector<CEffectRef> clones = CloneEffectArray(originals, DuplicateFlag::NewInstance);
    CTestEffect copy;
    // Before the copy the new effect still has its default curve of three floats against four
    // here, so the lengths already differ.
    EXPECT_EQ(CompareParameterBuffers(effect, CTestEffect::kCurve, &copy), AE_LENGTHS_DIFFER);
    EXPECT_EQ(copy.CopyFrom(&effect, 0), AE_OK);

    for (CAudioEffect* other : {CAudioEffect::From(clones.at(1).get()), static_cast<CAudioEffect*>(&copy)})
    {
        EXPECT_EQ(other->Value(CTestEffect::kSpare), -1);
        EXPECT_EQ(CompareParameterBuffers(effect, CTestEffect::kCurve, other), AE_EQUAL);
        EXPECT_EQ(CompareParameterBuffers(effect, CTestEffect::kLabel, other), AE_EQUAL);
        EXPECT_EQ(other->GetSwitchMask(), effect.GetSwitchMask());
        EXPECT_EQ(other->GetEffectFlags(), effect.GetEffectFlags());
        EXPECT_EQ(other->GetSampleRate(), 48000);
        EXPECT_EQ(other->GetUserValue(), 17);
        EXPECT_EQ(other->GetDialogRecord()->y, 20);
    }

    // Settings are copied only between effects with the same id.
    copy.SetEffectID(CTestEffect::kId + 1, 0);
    EXPECT_EQ(copy.CopyFrom(&effect, 0), AE_ERR_NOT_MEMBER);
}

TEST_F(EffectSettings, SubstituteTakesAPlayingEffectsPlaceAndGivesItBack)
{
    Start(FormatFlag::InPlace);
    effect.LocalPlayStart();
    // Without NewInstance the call returns this same effect with one more reference, which the
    // Release at the end gives back.
    IAudioEffect* place = effect.Duplicate(0);

    IAudioEffect* substitute = effect.AddCompanionRecord(&place, false);
    ASSERT_EQ(place, substitute);
    EXPECT_TRUE(substitute->CheckStateFlag(StateFlag::LocalPlaying));
    EXPECT_FALSE(effect.HasState(StateFlag::GlobalPlaying));
    // The returned pointer carries a reference of its own; wrapping it releases that again and
    // keeps the final count at 1.
    EXPECT_EQ(CEffectRef(substitute->GetReplacedEffect()).get(), &effect);

    EXPECT_EQ(substitute->ReleaseCompanions(&place), &effect);
    EXPECT_EQ(place, &effect);
    EXPECT_TRUE(effect.HasState(StateFlag::LocalPlaying));
    EXPECT_EQ(effect.Release(), 1);
}

TEST_F(EffectSettings, ChainFromIdsSkipsZerosAndWhatItsWidthRefuses)
{
    const TEffectID ids[] = {0, EffectId::TempoPitch, EffectId::Resample};
    // One data buffer admits both effects. Two buffers admit neither, yet the result is still a
    // chain, only an empty one.
    for (const auto& [width, members] : {std::pair{1, 2}, {2, 0}})
    {
        format.dataBufferCount = width;
        const CEffectRef chain(CreateAudioEffectChain(ids, 3, &format, &standIn));
        ASSERT_EQ(chain->GetEffectCount(), members) << width;
        for (int index = 0; index < members; ++index)
        {
            // The leading zero adds no member, so member 0 matches ids[1].
            EXPECT_EQ(chain->GetEffectAt(index)->GetEffectID(), ids[index + 1]);
            EXPECT_EQ(chain->GetEffectAt(index)->GetRefCount(), 1);
        }
    }
}

TEST_F(EffectSettings, ParkedEffectOutlivesItsLastRelease)
{
    effect.SetStateFlags(StateFlag::Parked);
    // The fixture gives up its reference first, otherwise its destructor would release the effect
    // again. Parking keeps the object alive at a count of 0, so effect can still be read below.
    EXPECT_EQ(reference.release()->Release(), 0);
    // A further release leaves the count at 0 and does not take it below.
    EXPECT_EQ(effect.Release(), 0);
    EXPECT_EQ(effect.GetRefCount(), 0);
    EXPECT_EQ(effect.GetState(), EffectState::Closed);
    // The forced release must come last, as nothing may use effect after it.
    EXPECT_EQ(effect.Release(/*force*/ true), 0);
}
} // namespace
