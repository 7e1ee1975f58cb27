/*
 * Manages the life of a fill context and feeds it with input. Init sets up lists, flags and, for
 * resampling, a buffer; ResetStream gives back items, engines and buffer, and Reset frees the
 * source as well. PullFromSource reads through the owning effect into the fill buffer and may then
 * set a pitch point.
 */
#include "AudioEffects/Core/AudioEffect.h"
#include "AudioEffects/Core/FillSource.h"
#include "Base/List.h"
#include "TempoPitch/Engine/StretchApi.h"

namespace
{
constexpr int kNoRequest = -1;
constexpr float kNeutralFormant = 0.001f;

void ReleaseServiceItems(CAsynchFillContext& context)
{
    while (context.serviceItemCount > 0)
    {
        // The item leaves the list before the host hears of it, first as dropped, then as done.
        TListNode* item = ListPopFront(&context.serviceItems, &context.serviceItemCount);
        if (!item)
            break;
        FillServiceItemDropped(item, &context);
        FillServiceItemDone(item, &context);
    }

    // The host takes these as a whole: the list's head and its counter.
    if (context.movedItemCount > 0)
        FillServiceItemMoved(reinterpret_cast<TListNode*>(&context.movedItems), &context.movedItemCount, &context);

    context.currentRequest = kNoRequest;
    context.serviceState = 0;
}

// A formant shift counts just in monophone mode. ResetStream asks this to decide whether the mode
// goes back to None.
bool IsNeutral(const CAsynchFillContext& context)
{
    const bool shiftsFormant =
        context.engineMode == EngineMode::Monophone && std::abs(context.formant) > kNeutralFormant;
    return IsNear(context.pitch, 0.0) && IsNear(context.tempo, 1.0) && !shiftsFormant;
}

void FreeOwnFillBuffer(CAsynchFillContext& context)
{
    MyFree(std::exchange(context.ownFillBuffer, nullptr));
    context.fillBuffer = context.fillBufferEnd = nullptr;
    context.fillBytes = 0;
}

/// Without a fill buffer, the first pull of a stream only reads ahead, so that the source's markers are known. Answers
/// the bytes of the fill buffer that got input; silence follows them.
int ReadThroughEffect(CAsynchFillContext& context, CAudioEffect& effect)
{
    // The read below goes through this same context.
    uint8_t* const destination = context.fillBuffer;
    const int fillBytes = context.fillBytes;
    const int wanted = destination ? std::max(fillBytes, 0) : 0;
    // With no buffer, a context not marked Calculated reads `outputBytes`, hands them back through
    // UnreadInput and answers 0.
    const int bytes = wanted > 0 || (context.flags & ContextFlag::Calculated) ? fillBytes : context.outputBytes;

    context.ReleaseMarkerItems();
    const uint8_t* input = bytes > 0 ? effect.ReadInput(bytes) : nullptr;
    int got = input ? wanted : 0;
    if (wanted > 0 && !input)
    {
        // When the source fails, what it delivered before is the input that comes next, and not some time later.
        const int frameBytes = Layout::FrameBytes(context.shortSamples ? Layout::ShortStereo : Layout::FloatStereo);
        // Whole frames only: with 1003 bytes unread, 4096 wanted and 4 bytes a frame, 1000 are
        // taken and 3096 become silence.
        got = std::min(effect.GetUnreadBytes(), wanted) / frameBytes * frameBytes;
        input = got > 0 ? effect.ReadInput(got) : nullptr;
        got = input ? got : 0;
    }
    context.fillBuffer = destination;
    context.fillBytes = fillBytes;

    if (wanted > 0)
    {
        MyMemCopy(destination, input, got);
        MyMemZero(destination + got, wanted - got);
    }
    else if (input)
        effect.UnreadInput(input, bytes);
    return got;
}

void PlacePitchPoint(CAsynchFillContext& context, int64_t position, float value)
{
    const TEndMarkers ends = FindDataEndAndLoopEnd(&context);
    // A loop end wins over the position. With data ending at 1000 and position 20 the point goes
    // to 1020; with a loop end at 800 it goes to 800.
    if (ends.dataEnd > 0)
        SetPitchPointAt(&context, ends.loopEnd >= 0 ? ends.loopEnd : ends.dataEnd + position, value);
}
} // namespace

bool FreeEngineHandle(CStretchEngineHandle** handle)
{
    if (!handle)
        return false;

    // The caller's pointer is null before the engine is cleared and deleted; an already empty one
    // also answers true.
    if (const std::unique_ptr<CStretchEngineHandle> owned{std::exchange(*handle, nullptr)})
        owned->Clear();
    return true;
}

// The lists start afresh here without releasing anything, so a used context has to go through
// Reset first, as in Reinit.
bool CAsynchFillContext::Init(bool allocate)
{
    ListInit(&markerItems, &pendingMarkerCount);
    ListInit(&serviceItems, &serviceItemCount);
    ListInit(&movedItems, &movedItemCount);
    currentRequest = kNoRequest;
    serviceState = 0;
    flags &= ~(ContextFlag::Calculated | ContextFlag::EngineState | ContextFlag::RelayMarkers);

    if (allocate && engineMode == EngineMode::Resample)
    {
        FreeOwnFillBuffer(*this);
        // 1000 samples give 4000 bytes. With no callback, or a size beyond INT_MAX, the buffer
        // stays null, and Init resets the context and fails.
        const int64_t bytes = countCallback ? countCallback() * int64_t{sizeof(float)} : 0;
        if (bytes <= INT_MAX)
            ownFillBuffer = static_cast<uint8_t*>(MyAlloc(static_cast<int>(bytes), MemoryKind::Analysis));
        if (!ownFillBuffer)
        {
            Reset();
            return false;
        }
        fillBuffer = ownFillBuffer;
        fillBytes = static_cast<int>(bytes);
        fillBufferEnd = fillBuffer + fillBytes;
    }

    enginesAllocated = engineReached = neutralBlocks = 0;
    shortSamples = !floatSamples;
    return true;
}

void CAsynchFillContext::Reset()
{
    ResetStream();
    FreeFillSource(&source);
}

void CAsynchFillContext::ResetStream()
{
    ReleaseMarkerItems();
    ReleaseServiceItems(*this);
    flags &= ~(ContextFlag::Calculated | ContextFlag::EngineState);

    // Whatever the mode is by now, an engine of an earlier one may be left.
    FreeStretchEngines(this);
    FreeEngineHandle(&engineHandle);
    FreeOwnFillBuffer(*this);
    // Neutral settings need no engine; otherwise the mode stays for the next stream.
    if (IsNeutral(*this))
        engineMode = EngineMode::None;
}

void CAsynchFillContext::ReleaseMarkerItems()
{
    while (pendingMarkerCount > 0)
    {
        TListNode* item = ListPopFront(&markerItems, &pendingMarkerCount);
        if (!item)
            break;
        ReleaseHostMarkerItem(item, this);
    }
}

int CAsynchFillContext::PullFromSource(int64_t position, float value)
{
    int filled = 0;
    // `owner` has to be a CAudioEffect, as the cast does not check it. Silence written without an
    // owner does not count as filled.
    if (owner)
        filled = ReadThroughEffect(*this, *static_cast<CAudioEffect*>(owner));
    else if (fillBuffer && fillBytes > 0)
        MyMemZero(fillBuffer, fillBytes);

    // Comes after the read, which may bring the markers that PlacePitchPoint looks for. A negative
    // position sets no point.
    if (position >= 0)
        PlacePitchPoint(*this, position, value);
    return filled;
}
