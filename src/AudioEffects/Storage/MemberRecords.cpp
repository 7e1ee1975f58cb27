#include "AudioEffects/Storage/MemberRecords.h"

#include "AudioEffects/Core/AudioEffect.h"
#include "AudioEffects/Core/EffectFactory.h"
#include "AudioEffects/Storage/RiffChunks.h"
#include "Base/EffectIds.h"
#include "TempoPitch/Signal/Utilities.h"

#include <TempoPitch/Module.h>

namespace
{
/// The buffers in which a compound effect's first member keeps spectra, and the length of the largest transform's.
constexpr int kSpectrumBufferIds[] = {11, 12, 13, 14, 15, 16, 50, 51};
constexpr int kMaxSpectrumLength = 2 * GetMaxFftBufferElements();

void LimitSpectrumBuffers(IAudioEffect& member)
{
    for (const int id : kSpectrumBufferIds)
    {
        const int length = member.GetParameterBufferLength(id);
        if (length > kMaxSpectrumLength)
            member.GrowParameterBuffer(id,
                                       (kMaxSpectrumLength - length) * (member.GetParameterBufferSize(id) / length));
    }
}

/// A member's record, read as far as its header.
struct TOpenRecord
{
    HMMIO file;
    MMCKINFO list;
    TRiffEffectHeader header;
    TAudioFormat format;
    int depth;
};

bool ReadData(IAudioEffect& member, TOpenRecord& record)
{
    member.SetUserValue(static_cast<int>(record.header.versionStamp));
    member.OnBeforePresetLoad();
    if (CAudioEffect* own = CAudioEffect::From(&member))
        return own->LoadRecord(record.file, record.list, record.header, &record.format, record.depth);
    return member.LoadFromRiff(record.file, &record.list, record.header, &record.format) != 0;
}

void RestoreSwitches(IAudioEffect& member, const TRiffEffectHeader& header)
{
    member.SetSwitchMask(header.switchMask, /*notify*/ true);
    if (member.HasSwitchBits(Switch::EditorOpen))
        member.SetDialogPosition(header.editorX, header.editorY);
}

IAudioEffect* LoadCompoundMember(IAudioEffect& owner, TOpenRecord& record)
{
    const CEffectIteration iteration(owner);
    IAudioEffect* member = owner.FindEffect(record.header.GetEffectID(), 0);
    if (!member)
        return nullptr;

    ReadData(*member, record);
    if (IsCompoundPartA(member->GetEffectID()))
        LimitSpectrumBuffers(*member);
    RestoreSwitches(*member, record.header);
    return member;
}

IAudioEffect* LoadNewMember(IAudioEffect& owner, TOpenRecord& record)
{
    const TRiffEffectHeader& header = record.header;
    if (header.effectFlags & EffectFlag::NotRestored)
        return nullptr;

    const bool report = header.taggedId & TRiffEffectHeader::kReportMissing;
    const uint32_t flags = CreateFlag::FromStoredSettings | (report ? CreateFlag::ReportMissing : 0);
    CEffectRef member(CreateAudioEffect(header.GetEffectID(), &record.format, flags, owner.GetHost()));
    if (!member || !ReadData(*member, record))
        return nullptr;

    RestoreSwitches(*member, header);
    return member.release();
}
} // namespace

IAudioEffect* LoadEffectFromRiff(HMMIO file, const MMCKINFO& list, IAudioEffect& owner, const TAudioFormat* format,
                                 int depth)
{
    TOpenRecord record{file, list, {}, format ? *format : *owner.GetFormat(), depth};
    CChunkWalk walk(file, list);
    if (depth > kMaxRecordDepth || !walk.Next() || !walk.Is(RiffId::Header) || !walk.Read(record.header) ||
        !walk.Finish())
        return nullptr;

    return owner.GetEffectType() == EffectType::CompoundChain ? LoadCompoundMember(owner, record)
                                                              : LoadNewMember(owner, record);
}
