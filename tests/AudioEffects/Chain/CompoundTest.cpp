#include "AudioEffects/Chain/Extras/CompoundEffChain.h"
#include "AudioEffects/Chain/Extras/VirtualAudioEffect.h"
#include "ChainFixture.h"

namespace
{
class CStandFor : public CVirtualAudioEffect
{
public:
    explicit CStandFor(IAudioEffect* real) : CVirtualAudioEffect(real, EffectFlag::CalcAsynch, nullptr) {}
    const char* AE_CALL GetEffectName() override { return "stand-for"; }
    TEffectID AE_CALL GetEffectID(int) override { return 200; }
};

class Compound : public CChainFixture
{
protected:
    Compound() { chain->AddEffect(compound); }

    IAudioEffect* AddPart(TEffectID id)
    {
        auto* part = new CAudioEffect(0, 0, nullptr);
        part->SetEffectID(id, 1);
        compound->AddEffect(part);
        return part;
    }

    IAudioEffect* compound = new CCompoundEffChain(203, 0, EffectFlag::CalcAsynch, nullptr);
};
} // namespace

TEST_F(Compound, PresentsItsPartsAsOneEffect)
{
    IAudioEffect* part = AddPart(200);
    AddPart(200)->AddEffectFlags(EffectFlag::Hidden);
    EXPECT_EQ(chain->FindEffect(200, 0), part);
    EXPECT_EQ(chain->FindEffect(200, FindFlag::WholeCompound), compound);
    EXPECT_EQ(chain->FindNextEffect(200, FindFlag::WholeCompound), nullptr);

    part->SetBypassed(true);
    EXPECT_TRUE(compound->IsBypassed(false));
    EXPECT_EQ(compound->SwapEffects(part, part), AE_ERR_FAILED);
}

TEST_F(Compound, RenamesItsPartsWithItself)
{
    for (const TEffectID id : {200, 361, 150})
        AddPart(id);
    compound->ChangeEffectID(353);
    EXPECT_EQ(Ids(*compound), (TIds{350, 351, 150}));
}

TEST_F(Compound, TakesInAVirtualEffectWhichStandsForItsRealOne)
{
    IAudioEffect* real = Add(EffectId::Resample);
    IAudioEffect* standFor = new CStandFor(real);
    EXPECT_EQ(chain->InsertEffect(standFor, real, true, nullptr, false), AE_OK);
    EXPECT_EQ(compound->GetEffectAt(0), standFor);

    chain->InsertEffectByID(EffectId::TempoPitch, standFor, false, nullptr, false);
    EXPECT_EQ(chain->GetEffectAt(2), real);
    EXPECT_EQ(real->GetRefCount(), 1);
    compound->RemoveAllEffects(false);
    compound->GlobalPlayStop();
    chain->RemoveEffect(compound, false);
    compound->Release();
}
