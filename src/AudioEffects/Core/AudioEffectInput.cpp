// How an effect gets its input: straight from the source, or in pieces through the data buffers.

#include "AudioEffects/Core/AudioEffect.h"
#include "AudioEffects/Core/MarkerNames.h"
#include "AudioEffects/Core/MemoryStatus.h"
#include "AudioEffects/Core/SampleLayout.h"
#include "AudioEffects/Core/ScopedValue.h"
#include "TempoPitch/Engine/StretchApi.h"

#include <TempoPitch/HostServices.h>

// The flag is set before the fetch and stays set afterwards, even when the fetch fails.
int CAudioEffect::FillInput(uint8_t* buffer, int bytes, CAEChannelSet* channels)
{
    m_input.bypassesDataBuffers = true;
    return FetchInput({buffer, bytes, channels});
}

// Needs a buffer or a channel set. Zero bytes succeed at once without asking the source. Pull
// formats go to the callback, collected and buffered ones to the data buffers.
int CAudioEffect::FetchInput(const TBlock& block)
{
    if ((!block.buffer && !block.channels) || block.bytes < 0)
        return AE_ERR_NULL_ARGUMENT;
    if (block.bytes == 0)
        return AE_OK;

    // Stays in force if the format matches neither class, so that case also ends in the silence
    // written below.
    int status = AE_ERR_BAD_FORMAT;
    if (IsFormatClass(FormatFlag::Pull))
        status = FillInputAsync(block.buffer, block.bytes);
    else if (IsFormatClass(FormatFlag::Collect | FormatFlag::Buffered))
        status = ReadDataBuffers(block);

    // A failed read may have left old or half-written samples. Both destinations are cleared over
    // the full length, so a caller that plays on after an error plays silence.
    if (status < 0 && block.buffer)
        MyMemZero(block.buffer, block.bytes);
    if (status < 0 && block.channels)
        block.channels->ZeroFirstBytes(block.bytes);
    return status;
}

// Takes a length in the output layout, asks the source for the same number of frames in the input
// layout, and widens the result within the same buffer.
int CAudioEffect::FillInputAsync(uint8_t* buffer, int bytes)
{
    if (!buffer)
        return AE_ERR_NULL_ARGUMENT;
    // Between blocks the host may have lent no source: its callback would find nothing to read, whatever it answers.
    const bool running = GetState() == EffectState::CalcAsynch || HasState(StateFlag::LocalPlaying);
    if (!running || !m_input.context || !m_input.callback || !GetSourceDescriptor())
        return AE_ERR_NOT_READY;
    // The samples are converted in place, which relies on the output frame being at least as large
    // as the input frame.
    if (!CanWiden(m_layouts.input, m_layouts.output))
        return AE_ERR_FAILED;

    CAsynchFillContext& context = *m_input.context;
    context.fillBuffer = buffer;
    // With 4-byte input frames and 8-byte output frames, a request for 4096 bytes asks the source
    // for 2048; the widening then fills the whole buffer.
    context.fillBytes = ConvertByteCount(bytes, m_layouts.input, m_layouts.output);
    context.inputLayout = m_layouts.input;
    context.floatSamples = Layout::IsFloat(m_layouts.input);
    context.shortSamples = !context.floatSamples;
    if (context.fillBytes <= 0)
        return AE_ERR_MISSING;

    // Only what the source delivered is taken in: a failed fill is asked for again, and must not count twice.
    const int status = CallSource(context);
    if (status >= 0)
    {
        // Both counters are kept in bytes of the output layout, hence the requested length and not
        // fillBytes.
        m_positions.bytesFetched += bytes;
        m_positions.bytesTaken += bytes;
    }
    if (status < 0 || m_layouts.input == m_layouts.output)
        return status;
    return ConvertLayoutInPlace(buffer, bytes, m_layouts.input, m_layouts.output);
}

int CAudioEffect::CallSource(CAsynchFillContext& context)
{
    // The callback finds its source in the context, and only reads it.
    const CScopedValue lent(context.source, const_cast<TFillSource*>(GetSourceDescriptor()));
    // Read once, so that the two hooks stay paired even if the callback enables or disables the
    // effect.
    const bool enabled = IsEnabled();
    if (enabled)
        OnBeforeInputFill();
    const int answer = m_input.callback(&context);
    if (enabled)
        OnAfterInputFill();

    // There are two conventions. A source that is an effect answers with a status, which passes
    // through; any other answers nonzero for success, which is translated. So 0 means AE_OK from
    // an effect but AE_ERR_MISSING from another source.
    if (context.source && context.source->type == SourceType::Effect)
        return answer;
    return answer != 0 ? AE_OK : AE_ERR_MISSING;
}

// One short buffer does not stop the loop, so the others still advance by the same block and the
// channels stay aligned. The caller learns of the shortage from the status, and FetchInput then
// clears the block.
int CAudioEffect::ReadDataBuffers(const TBlock& block)
{
    if (m_dataBuffers.empty())
        return AE_ERR_NOT_READY;

    int status = AE_OK;
    for (int index = 0; index < m_dataBuffers.Count(); ++index)
    {
        uint8_t* destination = block.Channel(index);
        if (!destination)
            continue;

        if (const uint8_t* input = m_dataBuffers[index].Compact(block.bytes))
            MyMemCopy(destination, input, block.bytes);
        else
            status = AE_ERR_UNDERRUN;
    }
    return status;
}

// Without a channel set, the result is the first buffer's data, or null if it could not be filled.
// With one, the pieces are delivered through the set and the result is always null.
uint8_t* CAudioEffect::ReadInput(int bytes, bool rewind, CAEChannelSet* channels)
{
    if (channels)
        channels->Clear();

    uint8_t* result = nullptr;
    for (int index = 0; index < m_dataBuffers.Count() && bytes > 0; ++index)
    {
        CAEDataBuffer& dataBuffer = m_dataBuffers[index];
        // Before anything has been consumed there is no earlier position to leave, so the unread
        // input is kept.
        if (rewind && m_positions.bytesConsumed > 0)
            dataBuffer.DropUnread();

        const int status = TopUpDataBuffer(index, bytes);
        // By now PullIntoDataBuffer has moved the markers of this fill into the data buffer, so
        // the context's items are no longer needed.
        if (index == 0 && m_input.context)
            m_input.context->ReleaseMarkerItems();
        if (status == AE_ERR_UNDERRUN && channels)
            channels->SetMarker(status);
        // Only this buffer is left out; later ones are still topped up and handed over.
        if (status < 0)
            continue;

        uint8_t* piece = dataBuffer.Compact(bytes);
        if (channels)
        {
            channels->AddChannel(index, piece, bytes);
            channels->SetChannelFlags(index, dataBuffer.GetTag());
        }
        else if (index == 0)
        {
            result = piece;
            PassMarkersToHost(dataBuffer, piece);
        }
    }
    return result;
}

// Makes sure that at least the given number of bytes is readable. Pull formats fetch until that is
// so; the others can only report what has been pushed to them.
int CAudioEffect::TopUpDataBuffer(int index, int bytes)
{
    CAEDataBuffer& dataBuffer = m_dataBuffers[index];
    if (dataBuffer.GetReadable() >= bytes)
        return AE_OK;
    if (!IsFormatClass(FormatFlag::Pull))
    {
        dataBuffer.Compact(bytes); // Marks the shortage.
        return AE_ERR_UNDERRUN;
    }

    // The source is read in whole frames, and in pieces of the length that the host announced.
    const int frameBytes = Layout::FrameBytes(m_layouts.output);
    // The request is capped at the block length, raised to the minimum and to one frame, then
    // rounded down to whole frames. With 8-byte frames, a request for 1003 bytes and a block of
    // 4096 gives pieces of 1000, and the loop below fetches a second one.
    const int limited = m_format.blockBytes > 0 ? std::min(bytes, m_format.blockBytes) : bytes;
    const int pieceBytes = std::max({limited, m_format.minBlockBytes, frameBytes}) / frameBytes * frameBytes;

    const int latency = GetLatencyBytes(/*withoutExtra*/ false, /*withoutPost*/ false);
    // Tells the buffer how much is likely to follow. If the block needs 4096 bytes, the request is
    // 1024 and the latency 8192, then 8192 are wanted; with 1000 bytes of history and 500
    // readable, 6692 are expected.
    const int wanted = std::max({m_positions.blockInputBytes, bytes, latency});
    const int expected = std::max(wanted - dataBuffer.GetHistoryBytes() - dataBuffer.GetReadable(), 0);

    int status = AE_OK;
    // Each successful round stores a full piece of at least one frame, so the loop ends either
    // with enough data or on the first failure.
    while (status == AE_OK && dataBuffer.GetReadable() < bytes)
        status = PullIntoDataBuffer(index, pieceBytes, expected);
    return status;
}

int CAudioEffect::PullIntoDataBuffer(int index, int bytes, int expectedBytes)
{
    CAEDataBuffer& dataBuffer = m_dataBuffers[index];
    uint8_t* room = dataBuffer.BeginWrite(bytes, expectedBytes);
    if (!room)
        return AE_ERR_MISSING;

    // Markers count from the start of their own fill; any that are still pending would land in the wrong place.
    const bool takesMarkers = index == 0 && m_input.context;
    if (takesMarkers)
        m_input.context->ReleaseMarkerItems();

    // Any status but AE_OK leaves before EndWrite, so a failed piece never becomes readable.
    const int status = FetchInput({room, bytes, nullptr});
    if (status != AE_OK)
        return status;

    // The markers are placed relative to the start of the room just filled, while that address is
    // still at hand.
    if (takesMarkers && m_input.context->pendingMarkerCount > 0)
        AttachHostMarkers(dataBuffer, room);
    return dataBuffer.EndWrite(room, bytes) == bytes ? AE_OK : AE_ERR_MISSING;
}

// Copies the host's markers for this fill into the data buffer, then gives the host its array
// back.
void CAudioEffect::AttachHostMarkers(CAEDataBuffer& dataBuffer, const uint8_t* position)
{
    auto* service = GetHostService<IHostMarkerSource>(m_host);
    TAEMarker* array = nullptr;
    int count = 0;
    if (service)
        service->GetMarkerArray(m_input.context, &array, &count);
    // An array can only come from an existing service, so the release at the end needs no further
    // check.
    if (!array)
        return;

    const std::span markers(array, std::max(count, 0));
    // The host counts in frames, the data buffer in bytes. Frame 100 becomes 800 with 8-byte
    // frames, and a negative position is moved to the start.
    for (TAEMarker& marker : markers)
        marker.position = std::max<int64_t>(marker.position, 0) * Layout::FrameBytes(m_layouts.output);

    // The host chooses their number. The audio goes on without those that find no room.
    StatusOfAllocating([&] { dataBuffer.ShiftMarkers(position, markers); });
    service->FreeMarkerArray(&array);
}

void CAudioEffect::PassMarkersToHost(const CAEDataBuffer& dataBuffer, const uint8_t* position)
{
    // The first call passes an empty span just to learn the count; the second one fills the array
    // allocated for it. With no position or context the count is 0.
    const int count = position && m_input.context ? dataBuffer.GetMarkersOfExternal(position, {}) : 0;
    CBuffer<TAEMarker> markers;
    if (!markers.Allocate(count))
        return;

    dataBuffer.GetMarkersOfExternal(position, markers);
    for (const TAEMarker& marker : markers)
    {
        // Turns the byte position back into frames, the reverse of the step in AttachHostMarkers.
        PassMarkerToHost(m_input.context, marker.position / Layout::FrameBytes(m_layouts.output),
                         GetMarkerTypeName(&marker), marker.hostWords[0], marker.hostWords[1]);
    }
}

int CAudioEffect::UnreadInput(const uint8_t* position, int bytes)
{
    if (!position || bytes == 0)
        return AE_ERR_BAD_ARGUMENT;

    // The answer when there are no data buffers.
    int status = AE_OK;
    for (CAEDataBuffer& dataBuffer : m_dataBuffers)
        status = dataBuffer.ConsumeExternal(position, bytes);
    return status;
}

int CAudioEffect::GetUnreadBytes()
{
    return m_dataBuffers.Count() > 0 ? m_dataBuffers[0].GetReadable() : 0;
}

int64_t CAudioEffect::NextInputFrame()
{
    const int frameBytes = Layout::FrameBytes(m_layouts.output);
    // Unread bytes were fetched but not yet used, so they are subtracted. With 8000 bytes fetched,
    // 1600 unread and 8-byte frames, the next frame is 800.
    return frameBytes > 0 ? (m_positions.bytesFetched - GetUnreadBytes()) / frameBytes : 0;
}

uint8_t* CAudioEffect::BeginReturnedInput(int bytes)
{
    // Input can be handed back only when there is exactly one data buffer; otherwise the caller
    // gets null.
    return m_dataBuffers.Count() == 1 ? m_dataBuffers[0].BeginUnread(bytes) : nullptr;
}
