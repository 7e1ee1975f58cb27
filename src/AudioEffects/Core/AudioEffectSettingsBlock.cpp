// The flat block of words in which the host keeps an effect's settings.

#include "AudioEffects/Core/AudioEffect.h"

namespace
{
constexpr size_t kHeaderWords = sizeof(TSettingsBlock) / sizeof(uint32_t);
constexpr size_t kPairWords = sizeof(TSettingsBlock::TPair) / sizeof(uint32_t);

size_t WordsFor(size_t bytes)
{
    return bytes / sizeof(uint32_t) + (bytes % sizeof(uint32_t) != 0);
}
} // namespace

uint32_t* CAudioEffect::GetSettingsBlock(int* words)
{
    if (!words)
        return nullptr;

    const std::span<const uint8_t> userData = GetUserData(0);
    const auto count = static_cast<uint32_t>(m_parameters.size());
    const auto pairWords = static_cast<uint32_t>(count * kPairWords);
    *words = static_cast<int>(kHeaderWords + pairWords + (userData.empty() ? 0 : 1 + WordsFor(userData.size())));
    if (!m_settingsBlock.Allocate(*words))
        return nullptr;

    const TSettingsBlock header{static_cast<uint32_t>(*words), GetEffectID(), GetSwitchMask(), count, pairWords};
    MyMemCopy(m_settingsBlock.data(), &header, sizeof header);

    uint32_t* next = m_settingsBlock.data() + kHeaderWords;
    for (uint32_t id = 0; id < count; ++id)
    {
        *next++ = id;
        *next++ = GetScaledParameterValue(static_cast<int>(id));
    }
    if (!userData.empty())
    {
        *next++ = static_cast<uint32_t>(userData.size());
        MyMemCopy(next, userData.data(), userData.size());
    }
    return m_settingsBlock.data();
}

void CAudioEffect::FreeSettingsBlock()
{
    m_settingsBlock.Release();
}

int CAudioEffect::ApplySettingsBlock(const uint32_t* block)
{
    if (!block)
        return AE_ERR_NULL_ARGUMENT;
    if (*block < kHeaderWords)
        return AE_ERR_MISSING;

    const auto& header = *reinterpret_cast<const TSettingsBlock*>(block);
    std::span rest(block + kHeaderWords, header.wordCount - kHeaderWords);
    if (header.effectId == GetEffectID() && header.parameterCount == m_parameters.size())
    {
        const size_t pairWords = m_parameters.size() * kPairWords;
        if (header.pairWords < pairWords || header.pairWords > rest.size())
            return AE_ERR_MISSING;

        SetSwitchMask(header.switchMask, /*notify*/ true);
        if (const int status = ApplySettingsPairs(rest.first(pairWords)); status < 0)
            return status;
        rest = rest.subspan(pairWords);
    }

    if (rest.empty() || rest.front() == 0)
        return AE_OK;
    if (WordsFor(rest.front()) >= rest.size())
        return AE_ERR_MISSING;
    return SetUserData({reinterpret_cast<const uint8_t*>(&rest[1]), rest.front()}, 0);
}

int CAudioEffect::ApplySettingsPairs(std::span<const uint32_t> words)
{
    for (uint32_t id = 0; !words.empty(); ++id, words = words.subspan(kPairWords))
    {
        if (words[0] != id)
            return AE_ERR_MISSING;
        SetScaledParameterValue(static_cast<int>(id), words[1]);
    }
    return AE_OK;
}

int CAudioEffect::SetUserData(std::span<const uint8_t> data, int)
{
    return data.data() ? AE_OK : AE_ERR_NULL_ARGUMENT;
}
