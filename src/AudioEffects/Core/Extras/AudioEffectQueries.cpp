/*
 * Answers questions about an effect and its data buffers, and adjusts those buffers from outside
 * the normal calculation. WriteDataBuffers appends input and counts it, while
 * FitDataBuffersToLatency brings each channel's buffer to one length through FitToLength. The rest
 * are small queries that go to the members, the latency hook or the host.
 */
#include "AudioEffects/Core/AudioEffect.h"

#include <TempoPitch/HostServices.h>

#include <optional>

namespace
{
/// Answers the number of zeros put in front, or -1.
int FitToLength(CAEDataBuffer& dataBuffer, int bytes)
{
    // The newest input is kept at the end. For 1000 bytes with 300 readable, those 300 go to
    // offset 700 and the answer is 700; with 1500 readable, the last 1000 stay and the answer is
    // 0.
    CBuffer<uint8_t> content;
    const bool hasContent = content.Allocate(bytes);
    const int readable = dataBuffer.GetReadable();
    const int kept = std::min(readable, content.Count());
    if (kept > 0)
        MyMemCopy(content.end() - kept, dataBuffer.Compact(readable) + readable - kept, kept);

    dataBuffer.Compact(dataBuffer.GetReadable());
    dataBuffer.ConsumeRead(CAEDataBuffer::kAllHistory);
    // A length of 0 needs no content and succeeds. Otherwise the allocation failed, and the old
    // input has already been consumed.
    if (!hasContent)
        return bytes == 0 ? 0 : -1;
    return dataBuffer.Write(content.data(), bytes, dataBuffer.GetTag()) < 0 ? -1 : bytes - kept;
}
} // namespace

bool CAudioEffect::IsFloatClassFormat()
{
    TLatencyQuery query;
    BuildLatencyQuery(query);
    return query.buffered;
}

bool CAudioEffect::AnyMemberCanProcess(TEffectID id)
{
    bool found = false;
    ForEachMatch(*this, id, FindFlag::ExistingOnly, [&](IAudioEffect& match) { found |= match.CanProcess(); });
    return found;
}

int CAudioEffect::WriteDataBuffers(uint8_t* buffer, int bytes, CAEChannelSet* channels)
{
    // The input may come as one block or as a channel set, so only the lack of both is an error.
    if ((!buffer && !channels) || bytes < 1)
        return AE_ERR_NULL_ARGUMENT;
    if (m_dataBuffers.empty())
        return AE_ERR_NOT_READY;
    if (!IsFormatClass(FormatFlag::Collect | FormatFlag::Buffered))
        return AE_ERR_BAD_FORMAT;

    const int status = AppendToDataBuffers({buffer, bytes, channels}, bytes);
    // Input that was refused must not count as taken.
    if (status >= 0)
        m_positions.bytesTaken += bytes;
    return status;
}

int CAudioEffect::GetDataBufferPosition()
{
    return m_dataBuffers.empty() ? 0 : m_dataBuffers[0].GetPosition();
}

int CAudioEffect::FitDataBuffersToLatency(int bytes)
{
    if (bytes == kUnknownLatency)
        return -1;

    std::optional<int> agreed;
    for (CAEDataBuffer& dataBuffer : m_dataBuffers)
    {
        const int zeros = FitToLength(dataBuffer, bytes);
        // Each buffer is fitted, even after a failure. Answers of 700 and 700 give 700; 700 and
        // 500 give -1, which no later buffer can undo.
        agreed = agreed.value_or(zeros) == zeros ? zeros : -1;
    }
    return agreed.value_or(-1);
}

// An effect has no source description to give, whether or not the host has the service.
int CAudioEffect::QuerySourceInfo()
{
    GetHostService<IHostSourceInfo>(m_host);
    return AE_ERR_MISSING;
}

bool CAudioEffect::HostTestThreadSlotA(int slot) const
{
    return m_host && m_host->TestThreadSlotA(slot);
}

void CAudioEffect::ShowHostFrame()
{
    if (m_dialog.hostFrame && m_host)
        m_dialog.hostFrame = m_host->EffectWindowCommand(EFFECT_WINDOW_SHOW, m_dialog.hostFrame, nullptr, 0, 0);
}
