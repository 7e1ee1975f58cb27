/*
 * Packs a chain's ID, switches and members into one array of 32-bit words, and rebuilds them from
 * such an array. Writing appends the members' blocks first and then fills in the header, whose
 * length is known only at the end. Reading checks each length against what is left before it moves
 * on, and follows nested chains down to a limited depth. An ordinary chain creates its members
 * from the blocks, while a compound one applies them to the parts it has.
 */
#include "AudioEffects/Chain/AudioEffChain.h"
#include "AudioEffects/Storage/MemberRecords.h"

namespace
{
/// How a chain's settings block begins. Each member follows as its index and its own block.
enum Word : size_t
{
    kLength, ///< Of the whole block, in words. A member's block begins with this word and the next as well.
    kEffectId,
    kSwitchMask,
    kMemberCount,
    kMemberWords, ///< The members' blocks together, without the indices.
    kHeaderWords,
};

constexpr uint32_t kShortestBlock = 4;
constexpr uint32_t kEmptyBlock[kShortestBlock] = {kShortestBlock};

/// Appends the member's index and block; false when it has none.
bool AppendMember(std::vector<uint32_t>& words, IAudioEffect& member)
{
    int length = 0;
    const uint32_t* data = member.GetSettingsBlock(&length);
    if (!data)
        return false;

    // A negative length counts as too short too, so it never reaches the span as a huge size.
    const auto block = std::cmp_less(length, kShortestBlock) ? std::span(kEmptyBlock) : std::span(data, length);
    // The count before the increment is the member's index, so the indices run from 0.
    words.push_back(words[kMemberCount]++);
    words.insert(words.end(), block.begin(), block.end());
    words[kMemberWords] += static_cast<uint32_t>(block.size());
    // The member's data has been copied by now and is no longer needed.
    member.FreeSettingsBlock();
    return true;
}
} // namespace

uint32_t* CAudioEffChain::GetSettingsBlock(int* words)
{
    if (!words)
        return nullptr;

    const CEffectLockGuard lock(*this, LockOperation::Unnamed);
    std::vector<uint32_t> block(kHeaderWords);
    // One member without a block makes the whole call fail, with `*words` left as it was.
    if (m_members.FindIf([&](IAudioEffect* member) { return !AppendMember(block, *member); }))
        return nullptr;

    *words = static_cast<int>(block.size());
    // Two members with blocks of 4 and 6 words give 5 + (1 + 4) + (1 + 6) = 17 here, and 10 in
    // `kMemberWords`.
    block[kLength] = *words;
    block[kEffectId] = GetEffectID();
    block[kSwitchMask] = GetSwitchMask();
    if (m_settingsBlock.Allocate(*words))
        std::ranges::copy(block, m_settingsBlock.begin());
    return m_settingsBlock.data();
}

int CAudioEffChain::ApplySettingsBlock(const uint32_t* block)
{
    return block ? ApplyChainBlock(block, 0) : AE_ERR_NULL_ARGUMENT;
}

int CAudioEffChain::ApplyChainBlock(const uint32_t* block, int depth)
{
    const uint32_t length = block[kLength];
    if (depth > kMaxRecordDepth || length < kShortestBlock || length > INT_MAX / sizeof(uint32_t) ||
        std::cmp_not_equal(block[kEffectId], GetEffectID()))
        return AE_ERR_MISSING;

    SetSwitchMask(block[kSwitchMask], true);
    // The shortest block is one word shorter than the header. The minimum keeps the offset inside
    // it and leaves nothing for members.
    auto rest = std::span(block, length).subspan(std::min<size_t>(length, kHeaderWords));
    int status = AE_OK;
    for (uint32_t index = 0; index < block[kMemberCount]; ++index)
    {
        // A member needs its index and at least four words. An error from the member before also
        // ends the loop here, while that of the last member is returned as it is.
        if (status != AE_OK || rest.size() <= kShortestBlock)
            return AE_ERR_MISSING;

        rest = rest.subspan(1);
        const uint32_t memberLength = rest[kLength];
        if (memberLength < kShortestBlock || memberLength > rest.size())
            return AE_ERR_MISSING;

        status = ApplyMemberBlock(rest.first(memberLength), depth + 1);
        rest = rest.subspan(memberLength);
    }
    return status;
}

int CAudioEffChain::ApplyMemberBlock(std::span<const uint32_t> block, int depth)
{
    const auto id = static_cast<TEffectID>(block[kEffectId]);
    if (IsCompound())
    {
        // The parts of a compound are fixed, so a block whose ID has no part is an error.
        IAudioEffect* part = FindEffect(id, FindFlag::ExistingOnly);
        return part ? part->ApplySettingsBlock(block.data()) : AE_ERR_MISSING;
    }

    CEffectRef member(CreateMember(id));
    if (!member)
        return AE_ERR_MISSING;

    auto* nested = dynamic_cast<CAudioEffChain*>(From(member.get()));
    // Calling `ApplyChainBlock` directly carries the depth on, where `ApplySettingsBlock` would
    // start again at 0.
    const int status = nested ? nested->ApplyChainBlock(block.data(), depth) : member->ApplySettingsBlock(block.data());
    return status == AE_OK ? AddEffect(member.release()) : status;
}
