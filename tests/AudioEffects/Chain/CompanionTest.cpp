#include "ChainFixture.h"

namespace
{
using Companion = CChainFixture;

TEST_F(Companion, PlaysInAMembersPlaceAndGivesItBackUnchanged)
{
    IAudioEffect* member = AddResampler(2);
    host::CSource source = Ramp(100000);
    host::CPlayback playback(*chain, source);
    const auto step = [&] {
        const std::vector<float> samples = playback.Render(512).samples;
        return samples.back() - samples[samples.size() - 3];
    };
    EXPECT_EQ(step(), 2);
    EXPECT_EQ(Create(EffectId::Resample)->AddCompanion(chain.get(), false), nullptr) << "not a member";

    IAudioEffect* substitute = member->AddCompanion(chain.get(), false);
    ASSERT_EQ(chain->GetEffectAt(0), substitute);
    ASSERT_NE(substitute, member);
    EXPECT_FALSE(chain->WasChanged(false));
    substitute->SetParameterValueByID(ParameterId::Tempo, 3, true);
    EXPECT_EQ(step(), 3);

    EXPECT_EQ(substitute->ReleaseCompanions(nullptr), member);
    EXPECT_EQ(chain->GetEffectAt(0), member);
    EXPECT_EQ(step(), 2);
    EXPECT_EQ(member->GetRefCount(), 1);
    EXPECT_EQ(chain->GetRefCount(), 1);
}

TEST_F(Companion, SubstituteOfASubstituteInheritsTheFirstOriginal)
{
    IAudioEffect* member = AddResampler(2);
    IAudioEffect* second = member->AddCompanion(chain.get(), false)->AddCompanion(chain.get(), false);

    EXPECT_EQ(second->RemoveCompanions(0), AE_OK);
    EXPECT_EQ(host::TEffectPtr(second->GetReplacedEffect()).get(), member);
    EXPECT_EQ(second->RemoveCompanions(0), AE_OK);
    EXPECT_EQ(second->RemoveCompanions(0), AE_ERR_MISSING);
    EXPECT_EQ(chain->GetEffectAt(0), second);
    EXPECT_EQ(chain->GetRefCount(), 1);
}
} // namespace
