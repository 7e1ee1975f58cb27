// Reads a RIFF record into an effect.

#include "AudioEffects/Core/AudioEffect.h"
#include "AudioEffects/Storage/Migration.h"
#include "AudioEffects/Storage/RiffChunks.h"
#include "AudioEffects/Storage/RiffRecords.h"

namespace
{
constexpr uint32_t kFirstStampWithFlags = 0x7160501;

/// Effect flags that tell what the effect's code can do, which no stored record takes away. Two of them are used by
/// other modules only.
constexpr uint32_t kInherentFlags = EffectFlag::CalcAsynch | EffectFlag::CalcInPlace |
                                    EffectFlag::StartsAtSourcePosition | EffectFlag::ShownInRack | 0x1000000;

/// A buffer keeps its size when the stored data fall short of it by no more than this share.
constexpr double kShrinkThreshold = 0.05;

bool ApplyRiffHeaderFlags(IAudioEffect& effect, const TRiffEffectHeader& header)
{
    if (header.versionStamp < kFirstStampWithFlags)
        return true;
    if (header.effectFlags == 0)
        return false;

    const uint32_t flags = (effect.GetEffectFlags() & kInherentFlags) | header.effectFlags;
    effect.ClearEffectFlags(~0u);
    effect.AddEffectFlags(flags);
    return effect.GetEffectFlags() == flags;
}

bool LoadBuffer(CAudioParameterBuffer& buffer, const CBuffer<uint8_t>& data)
{
    const bool shrink = buffer.GetByteSize() - data.Count() > kShrinkThreshold * buffer.GetByteSize();
    // A pending copy from before would take the loaded data's place at the next save.
    buffer.FreePending();
    return buffer.WriteData(data.data(), data.Count(), 0, 1, shrink) == data.Count();
}
} // namespace

int CAudioEffect::LoadFromRiff(HMMIO file, MMCKINFO* parent, TRiffEffectHeader header, TAudioFormat* format)
{
    return file && parent && LoadRecord(file, *parent, header, format, 0);
}

bool CAudioEffect::LoadRecord(HMMIO file, const MMCKINFO& record, const TRiffEffectHeader& header,
                              const TAudioFormat* format, int depth)
{
    CChunkWalk parts(file, record);
    bool ok = true;
    if (parts.Next() && parts.IsList(RiffId::Data))
    {
        CChunkWalk data(file, parts.Chunk());
        while (ok && data.Next())
        {
            if (data.Is(RiffId::Parameter))
                ok = ReadParameterChunk(file, data.Chunk().cksize);
            else if (data.IsList(RiffId::UserList))
                ok = ReadUserChunk(file, data.Chunk());
            else if (data.IsList(RiffId::Record))
                ReadMemberRecord(file, data.Chunk(), format, depth + 1);
        }
        ok &= data.Finish();
    }
    return parts.Finish() && ok && ApplyRiffHeaderFlags(*this, header);
}

bool CAudioEffect::ReadParameterChunk(HMMIO file, uint32_t chunkSize)
{
    TRiffParameter record{};
    if (chunkSize == 0 || !CChunkWalk::ReadExactly(file, &record, std::min<size_t>(chunkSize, sizeof record)))
        return false;
    if (!std::isfinite(record.value))
        return true;

    TStoredValue stored{record.id, record.value};
    MigrateStoredValue(*this, stored);
    if (stored.id < 0 || !FindParameter(stored.id))
        return true;

    // Past any override: restoring a value is not the user's choosing it.
    if (Value(stored.id) != stored.value)
        CAudioEffect::SetParameterValueByID(stored.id, stored.value, stored.notify, /*clamp*/ true);
    SetParameterLink(stored.id, record.link);
    return true;
}

bool CAudioEffect::ReadUserChunk(HMMIO file, const MMCKINFO& list)
{
    CChunkWalk walk(file, list);
    TRiffUserHeader header{};
    if (walk.Next() && !(walk.Is(RiffId::UserHeader) && walk.Read(header)))
        return false;
    if (!walk.Next())
        return walk.Finish();

    CBuffer<uint8_t> data;
    if (!walk.Is(RiffId::UserData) || !walk.ReadBlock(data, header.size) || !walk.Finish())
        return false;
    if (header.type == TRiffUserHeader::kUserData)
        return SetUserData(data, header.id) == AE_OK;

    // Not `FindParameterBuffer`, for which some ids mean a cursor.
    CAudioParameterBuffer* buffer = m_parameterBuffers.FindIf([&](const CAudioParameterBuffer* candidate) {
        return candidate->GetID() == header.id && static_cast<int>(candidate->GetType()) == header.type;
    });
    return !buffer || data.empty() || LoadBuffer(*buffer, data);
}
