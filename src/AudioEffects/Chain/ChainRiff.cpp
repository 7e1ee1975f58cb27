// A chain's RIFF record holds a record for each member behind its own parameters.

#include "AudioEffects/Chain/AudioEffChain.h"
#include "AudioEffects/Storage/MemberRecords.h"

namespace
{
bool IsSaved(IAudioEffect* member)
{
    return !member->TestEffectFlags(EffectFlag::NotSaved);
}
} // namespace

void CAudioEffChain::CompleteRiffHeader(TRiffEffectHeader& header)
{
    // This uses the same test as `WriteMemberRecords`, so the count in the header equals the
    // number of members written behind it.
    header.count = static_cast<int32_t>(std::ranges::count_if(ListMembers(), IsSaved));
    header.editorX = header.editorY = 0;
}

bool CAudioEffChain::WriteMemberRecords(HMMIO file, bool pending, uint32_t versionStamp)
{
    for (IAudioEffect* member : m_members.Walk())
    {
        // The first member that fails to save ends the writing, and the records behind it are not
        // written.
        if (IsSaved(member) && !member->SaveToRiff(file, pending, versionStamp))
            return false;
    }
    return true;
}

void CAudioEffChain::ReadMemberRecord(HMMIO file, const MMCKINFO& record, const TAudioFormat* format, int depth)
{
    IAudioEffect* member = LoadEffectFromRiff(file, record, *this, format, depth);
    // A compound chain does not take the loaded effect in as a further member.
    if (member && !IsCompound())
        AddEffect(member);
}
