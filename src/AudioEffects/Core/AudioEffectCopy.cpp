// Duplicates, and copies of settings. The other effect may be another module's, so only its slots are used.

#include "AudioEffects/Core/AudioEffect.h"
#include "AudioEffects/Core/EffectFactory.h"
#include "AudioEffects/Core/EffectOperations.h"

#include <TempoPitch/Module.h>

#include <optional>

namespace
{
constexpr int kAllBuffers = -1;
/// For the factory, and through it for a sibling module.
constexpr uint32_t kCreateWithBufferCount = 0x2;

/// Takes `Switch::SuspendedWhileCopying` off an effect for the length of a scope.
class CCopyScope
{
public:
    explicit CCopyScope(IAudioEffect& effect)
        : m_effect(effect), m_hadBit(effect.HasSwitchBits(Switch::SuspendedWhileCopying))
    {
        if (m_hadBit)
            effect.RemoveSwitchBits(Switch::SuspendedWhileCopying, false);
    }
    CCopyScope(const CCopyScope&) = delete;
    CCopyScope& operator=(const CCopyScope&) = delete;
    ~CCopyScope()
    {
        if (m_hadBit)
            m_effect.AddSwitchBits(Switch::SuspendedWhileCopying, false);
    }

private:
    IAudioEffect& m_effect;
    bool m_hadBit;
};

bool IsCalculating(EffectState state)
{
    return state == EffectState::Calc || state == EffectState::CalcAsynch;
}

void CopyValues(IAudioEffect& source, IAudioEffect& target, int count)
{
    target.SetUserValue(source.GetUserValue());
    for (int index = 0; index < count; ++index)
    {
        if (source.GetParameterRange(index, nullptr, nullptr, nullptr))
            target.SetParameterValue(index, static_cast<float>(source.GetParameterValue(index)), /*notify*/ false);
    }
}

void CopyFlags(IAudioEffect& source, IAudioEffect& target, bool notify)
{
    const uint32_t effectFlags = source.GetEffectFlags();
    target.ClearEffectFlags(target.GetEffectFlags());
    target.AddEffectFlags(effectFlags);
    target.SetSwitchMask(source.GetSwitchMask(), notify);

    if (source.CheckStateFlag(StateFlag::Default))
        target.SetStateFlags(StateFlag::Default);
    if (!source.WasChanged(/*clear*/ false))
        target.ClearStateFlags(StateFlag::Changed);
}

void CopyDialogPosition(IAudioEffect& source, IAudioEffect& target)
{
    int x = TDialogRecord::kUnsetPosition;
    int y = TDialogRecord::kUnsetPosition;
    source.GetDialogPosition(&x, &y);
    if (x != TDialogRecord::kUnsetPosition && y != TDialogRecord::kUnsetPosition)
        target.SetDialogPosition(x, y);
}
} // namespace

IAudioEffect* CAudioEffect::GetEffect(bool addRef)
{
    return addRef ? Duplicate(0) : this;
}

IAudioEffect* CAudioEffect::CreateInstance(TAudioFormat& format, uint32_t createFlags)
{
    return CreateAudioEffect(GetEffectID(), &format, createFlags, m_host);
}

IAudioEffect* CAudioEffect::Duplicate(uint32_t flags)
{
    if (flags & DuplicateFlag::CheckCompanions)
    {
        const CEffectLockGuard lock(*this, LockOperation::Duplicate);
        if (m_companion && m_companion->temporary)
            RemoveCompanions(0);
        else if (m_companion)
            flags |= DuplicateFlag::NewInstance;
    }

    if (flags & DuplicateFlag::NewInstance)
        return MakeDuplicate(flags);

    ++m_refCount;
    return this;
}

IAudioEffect* CAudioEffect::MakeDuplicate(uint32_t flags)
{
    const bool leavesPlayAlone = flags & DuplicateFlag::WhileCalculating;

    // A calculation is a reason to refuse; anybody else who holds the stream is waited for.
    const CStreamClaim claim = leavesPlayAlone || m_calculating ? CStreamClaim() : ClaimStream();
    const CEffectLockGuard lock(*this, LockOperation::Duplicate);

    const EffectState state = GetState();
    const bool allowed =
        state == EffectState::Opened ? leavesPlayAlone || claim : leavesPlayAlone && IsCalculating(state);
    if (!allowed || GetEffectType() == EffectType::Wrapper)
        return nullptr;
    if (!leavesPlayAlone)
        OnLocalPlayStop();

    TAudioFormat format = m_format;
    const uint32_t createFlags = (flags & DuplicateFlag::ReportCompoundParts ? CreateFlag::ReportCompoundParts : 0) |
                                 (format.flags & FormatFlag::KeepBufferCount ? kCreateWithBufferCount : 0);
    IAudioEffect* instance = CreateInstance(format, createFlags);
    if (instance)
        CopyToInstance(*instance, flags);
    return instance;
}

void CAudioEffect::CopyToInstance(IAudioEffect& instance, uint32_t flags)
{
    const bool isVirtual = instance.GetEffectType() == EffectType::Virtual;
    if (isVirtual && instance.GetEffectID() != GetEffectID())
        instance.SetEffectID(GetEffectID(), 1);

    const CCopyScope ownScope(*this);
    const CCopyScope instanceScope(instance);
    CopyValues(*this, instance, GetParameterCount());
    for (const CAudioParameterBuffer* buffer : m_parameterBuffers.Walk())
        instance.SetParameterBufferData(buffer->GetID(), buffer->GetBytes().data(), buffer->GetByteSize(), true);
    CopyLayouts(*this, instance);

    // A notice would have the container switch between members that it does not have yet.
    CopyFlags(*this, instance, GetEffectID() != EffectId::Container && !(flags & DuplicateFlag::Quiet));
    if (isVirtual)
        instance.AddEffectFlags(EffectFlag::VirtualDuplicate);
    if (!WasReset(/*clear*/ false))
        instance.ClearStateFlags(StateFlag::WasReset);

    instance.SetProperty(Property::SampleRate, ReadProperty(*this, Property::SampleRate));
    if (!m_dataBuffers.empty() && ReadProperty(instance, Property::DataBufferCount) == 0)
        instance.SetProperty(Property::DataBufferCount, m_dataBuffers.Count());
    CopyDialogPosition(*this, instance);
}

int CAudioEffect::CopyFrom(IAudioEffect* source, uint32_t flags)
{
    if (!source)
        return AE_ERR_NULL_ARGUMENT;

    const bool usesSourceId = (flags & CopyFlag::UseSourceId) && source->GetEffectType() == GetEffectType();
    IAudioEffect* original = nullptr;
    {
        const CEffectIteration iteration(*source);
        original = source->FindEffect(usesSourceId ? source->GetEffectID() : GetEffectID(), FindFlag::ExistingOnly);
    }
    if (!original)
        return AE_ERR_NOT_MEMBER;

    // As for a duplicate, only a calculation is a reason to refuse.
    const bool mayOverlap = flags & (CopyFlag::WhileCalculating | CopyFlag::Live);
    const CStreamClaim claim = mayOverlap || m_calculating ? ClaimStream(0) : ClaimStream();
    std::optional<CEffectLockGuard> ownLock;
    if (!HasState(StateFlag::Exclusive))
    {
        ownLock.emplace(*this, LockOperation::CopyFrom);
        const bool calculating = !claim || IsCalculating(GetState());
        if (calculating ? !mayOverlap : GetState() != EffectState::Opened)
            return AE_ERR_MISSING;
        if (!calculating)
            OnLocalPlayStop();
    }

    std::optional<CEffectLockGuard> sourceLock;
    if (!(flags & CopyFlag::Live))
        sourceLock.emplace(*original, LockOperation::Unnamed);
    CopySettings(*original, flags, claim.owns_lock());
    return AE_OK;
}

void CAudioEffect::CopySettings(IAudioEffect& source, uint32_t flags, bool mayResizeBuffers)
{
    const bool live = flags & CopyFlag::Live;
    const CCopyScope sourceScope(source);
    const CCopyScope ownScope(*this);
    CopyValues(source, *this, GetParameterCount());
    CopyParameterBuffersFrom(&source, kAllBuffers);
    CopyFlags(source, *this, !(live && HasState(StateFlag::Exclusive)));

    const int rate = ReadProperty(source, Property::SampleRate);
    if (rate > 0 && rate != m_sampleRate)
        SetProperty(Property::SampleRate, rate);
    if (mayResizeBuffers)
        SetupDataBuffers(ReadProperty(source, Property::DataBufferCount), source.GetFormat()->blockBytes, false);
    if (!live)
        CopyDialogPosition(source, *this);
}

int CAudioEffect::CopyParameterBuffersFrom(IAudioEffect* source, int id, int)
{
    if (!source)
        return AE_ERR_MISSING;

    const CBufferIteration ownIteration(*this);
    const CBufferIteration sourceIteration(*source);
    const auto copy = [&](int which, int giveBack) {
        int bytes = -1;
        int foundId = -1;
        const void* data = source->GetParameterBufferData(which, &bytes, 0, &foundId);
        if (bytes < 0)
            return false;

        SetParameterBufferData(foundId, data, bytes, /*resize*/ true);
        source->ReleaseParameterBuffer(giveBack);
        return true;
    };

    if (id != kAllBuffers)
    {
        copy(id, id);
        return AE_OK;
    }
    for (int cursor = BufferCursor::First; copy(cursor, BufferCursor::Current);)
        cursor = BufferCursor::Next;
    return AE_OK;
}

int CAudioEffect::CopyParameterBuffersTo(IAudioEffect* target, int)
{
    if (!target)
        return AE_ERR_MISSING;

    for (const CAudioParameterBuffer* buffer : m_parameterBuffers.Walk())
        target->SetParameterBufferData(buffer->GetID(), buffer->GetBytes().data(), buffer->GetByteSize(), false);
    return AE_OK;
}
