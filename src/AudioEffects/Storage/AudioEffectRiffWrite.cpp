// Writes an effect's RIFF record.

#include "AudioEffects/Core/AudioEffect.h"
#include "AudioEffects/Storage/RiffChunks.h"
#include "AudioEffects/Storage/RiffRecords.h"
#include "Base/Text.h"

namespace
{
bool WriteUserChunk(HMMIO file, std::span<const uint8_t> data, int id, int type)
{
    const TRiffUserHeader header{id, static_cast<uint32_t>(data.size()), type};
    return WriteList(file, RiffId::UserList, [&] {
        return WriteChunk(file, RiffId::UserHeader, &header, sizeof header) &&
               WriteChunk(file, RiffId::UserData, data.data(), data.size());
    });
}

// A buffer that is skipped here, as not saved or empty, also keeps its pending copy.
bool WriteParameterBuffer(HMMIO file, CAudioParameterBuffer& buffer, bool pending)
{
    const auto data = buffer.GetBytes(pending && buffer.HasPending() ? BufferCopy::Pending : BufferCopy::Data);
    if (buffer.HasFlags(ParameterFlag::NotSaved) || data.empty())
        return true;

    const bool written = WriteUserChunk(file, data, buffer.GetID(), static_cast<int>(buffer.GetType()));
    // `data` can be a view of the pending copy, so the copy is freed only once the chunk is
    // written. It goes even when the write failed or `pending` was false.
    buffer.FreePending();
    return written;
}
} // namespace

// An effect flagged as not saved counts as a success and leaves no record, even with a null file.
// For other effects a null file gives false.
int CAudioEffect::SaveToRiff(HMMIO file, bool pending, uint32_t versionStamp)
{
    if (TestEffectFlags(EffectFlag::NotSaved))
        return true;

    const uint32_t tag = TestEffectFlags(EffectFlag::NotRestored) ? TRiffEffectHeader::kNotRestored : 0;
    TRiffEffectHeader header{.versionStamp = versionStamp,
                             .taggedId = GetEffectID() | tag,
                             .switchMask = GetSwitchMask(),
                             .effectFlags = GetEffectFlags()};
    CompleteRiffHeader(header);

    // Member records are written even after a parameter has failed, and the failure still reaches
    // the result.
    const auto writeData = [&] {
        const bool parameters = WriteAllParameters(file, pending);
        return WriteMemberRecords(file, pending, versionStamp) && parameters;
    };
    return file && WriteList(file, RiffId::Record, [&] {
               return WriteChunk(file, RiffId::Header, &header, sizeof header) &&
                      WriteList(file, RiffId::Data, writeData);
           });
}

// Expects a header already filled with the effect's flags and switch mask, since it corrects both
// against the dialog's present state.
void CAudioEffect::CompleteRiffHeader(TRiffEffectHeader& header)
{
    header.count = GetParameterCount();

    StoreDialogPosition(TDialogRecord::kUnsetPosition, TDialogRecord::kUnsetPosition);
    GetDialogPosition(&header.editorX, &header.editorY);
    header.switchMask &= ~Switch::EditorOpen;
    if (IsDialogVisible(/*mirror*/ this))
        header.switchMask |= Switch::EditorOpen;
    // The flags are read again and compared with the copy in the header. When `EditorVisible` is
    // the sole difference, flipping it makes the copy current; with any other difference the
    // header keeps its copy.
    if ((GetEffectFlags() ^ header.effectFlags) == EffectFlag::EditorVisible)
        header.effectFlags ^= EffectFlag::EditorVisible;
}

bool CAudioEffect::WriteAllParameters(HMMIO file, bool pending)
{
    bool ok = true;
    for (int index = 0; ok && ParameterAt(index); ++index)
        ok = WriteParameterChunk(file, index);

    // `&=` doesn't short-circuit, so the remaining buffers are still written, and give up their
    // pending copies, after an earlier failure.
    for (CAudioParameterBuffer* buffer : m_parameterBuffers.Walk())
        ok &= WriteParameterBuffer(file, *buffer, pending);

    // User data are numbered from 0 without gaps, as the first empty block ends the walk. The
    // index is stored as the ID, which `ReadUserChunk` hands back to `SetUserData`.
    for (int index = 0; ok; ++index)
    {
        const std::span<const uint8_t> data = GetUserData(index);
        if (data.empty())
            break;
        ok = WriteUserChunk(file, data, index, TRiffUserHeader::kUserData);
    }
    return ok;
}

// The index must name an existing parameter, because the pointer is dereferenced untested;
// `WriteAllParameters` checks it first.
bool CAudioEffect::WriteParameterChunk(HMMIO file, int index)
{
    const CAudioParameterValue& parameter = *ParameterAt(index);
    if (parameter.HasFlags(ParameterFlag::NotSaved))
        return true;

    // The whole struct goes to the file, so it starts zeroed and no stray memory is written with
    // it.
    TRiffParameter record{};
    record.id = parameter.GetID();
    SafeStrCopy(record.name, parameter.GetName(), sizeof record.name - 1);
    parameter.GetRange(&record.minimum, &record.maximum, &record.defaultValue);
    record.value = parameter.GetValue();
    record.link = parameter.GetLink();
    return WriteChunk(file, RiffId::Parameter, &record, sizeof record);
}
