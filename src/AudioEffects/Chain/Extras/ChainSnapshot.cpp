/*
 * Records a chain's members with their switches and parameters, and rebuilds the chain from such a
 * record. Parameter values are stored as fractions of their range, so restoring them asks the
 * effect for the range again. Restoring first removes the present members and then appends one
 * member for each record.
 */
#include "AudioEffects/Chain/Extras/ChainSnapshot.h"

#include "AudioEffects/Chain/AudioEffChain.h"
#include "AudioEffects/Chain/NULLEffect.h"

namespace
{
constexpr double kFullScale = UINT32_MAX;

TParameterSnapshot RecordParameter(IAudioEffect& effect, int id)
{
    TParameterSnapshot parameter{.idWord = id | TParameterSnapshot::kHasId};
    float minimum = 0.0f;
    float maximum = 0.0f;
    // A parameter with no range, or an empty one, keeps the value 0, which also avoids a division
    // by zero.
    if (effect.GetParameterRangeByID(id, &minimum, &maximum, nullptr) && minimum < maximum)
    {
        const double fraction = (effect.GetParameterValueByID(id) - minimum) / (double{maximum} - minimum);
        // With a range of -12 to 12, the value 6 gives the fraction 0.75 and is stored as
        // 3221225471. Values outside the range are clamped to its ends, and a NaN becomes 0
        // because the comparison fails.
        parameter.value = fraction > 0.0 ? static_cast<uint32_t>(std::min(fraction, 1.0) * kFullScale) : 0;
    }
    return parameter;
}

void RestoreMember(IAudioEffect& effect, const TMemberSnapshot& record)
{
    effect.SetSwitchMask(record.switchMask, true);
    for (size_t index = 0; index < record.parameters.size(); ++index)
    {
        const auto [idWord, value] = record.parameters[index];
        const bool hasId = idWord & TParameterSnapshot::kHasId;
        const int id = static_cast<int>(hasId ? idWord & ~TParameterSnapshot::kHasId : index);

        float minimum = 0.0f;
        float maximum = 0.0f;
        if (effect.GetParameterRangeByID(id, &minimum, &maximum, nullptr))
        {
            const double restored = minimum + (double{maximum} - minimum) * value / kFullScale;
            effect.SetParameterValueByID(id, static_cast<float>(restored), true);
        }
    }
}
} // namespace

bool CAudioEffChain::TakeSnapshot(TChainSnapshot& snapshot)
{
    // A snapshot that already holds records is refused, so it must be emptied before it is used
    // again.
    if (!snapshot.records.empty())
        return false;

    for (IAudioEffect* member : m_members.Walk())
    {
        TMemberSnapshot record{
            static_cast<uint32_t>(snapshot.records.size()), member->GetEffectID(), member->GetSwitchMask(), {}};
        for (int index = 0; index < member->GetParameterCount(); ++index)
            record.parameters.push_back(RecordParameter(*member, member->GetParameterID(index)));
        snapshot.records.push_back(std::move(record));
    }
    return true;
}

void CAudioEffChain::RestoreSnapshot(const TChainSnapshot& snapshot)
{
    // The edit spans both the removal and the rebuilding.
    const CEdit edit(*this, LockOperation::Unnamed);
    for (IAudioEffect* member : m_members.Walk())
        RemoveEffect(member, true);

    for (const TMemberSnapshot& record : snapshot.records)
    {
        IAudioEffect* effect = record.index < snapshot.records.size() ? CreateMember(record.effectId) : nullptr;
        if (effect)
            RestoreMember(*effect, record);
        // A record whose effect cannot be created still gets a placeholder, so the members behind
        // it keep their positions.
        m_members.AddTail(effect ? effect : new CNULLEffect);
    }
}
