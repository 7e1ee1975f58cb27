#pragma once

#include <TempoPitch/AudioFormat.h>
#include <TempoPitch/ListHead.h>

class CInputRing;
class CStretchEngine;
class CStretchEngineHandle;
struct CAsynchFillContext;

/// Writes `fillBytes` bytes of input, in the context's input layout, to its `fillBuffer`.
/// For a source of `SourceType::Effect` it answers a status; for the host's sources non-zero means success.
using FillCallback = int(AE_CDECL*)(CAsynchFillContext* context);

/// Types 0 to 4 are the host's own sources.
namespace SourceType
{
inline constexpr int Track = 0;
inline constexpr int Mono = 3;
inline constexpr int Object = 4;
inline constexpr int Effect = 5;
} // namespace SourceType

/// Describes where an effect's input comes from.
struct TFillSource
{
    int32_t type = SourceType::Track;
    void* data = nullptr; ///< A `TEffectSource` for `SourceType::Effect`, else a record of the host's.
    int32_t dataBytes = 0;
    int32_t ownsData = 0;
    void(AE_CDECL* freeData)(void* data) = nullptr; ///< Called, when set, before an owned copy of the data goes.
};

AE_CHECK_SIZE(TFillSource, 20);

/// The data of a source that is another effect.
struct TEffectSource
{
    IAudioEffect* source;
    IAudioEffect* requester;
};

AE_CHECK_SIZE(TEffectSource, 8);

/// The values of `CAsynchFillContext::engineMode`.
namespace EngineMode
{
inline constexpr uint32_t None = 0;
inline constexpr uint32_t Resample = 0x1; ///< No engine: the context has a fill buffer of its own.
inline constexpr uint32_t Automatic = 0x2;
inline constexpr uint32_t Slicing = 0x4;
inline constexpr uint32_t Standard = 0x8;
inline constexpr uint32_t Monophone = 0x10;
inline constexpr uint32_t Stretching = 0x20;
inline constexpr uint32_t GrainResampling = 0x80;
inline constexpr uint32_t Smoothed = 0x200;
inline constexpr uint32_t Resynthesis = 0x400;
inline constexpr uint32_t StretchingSmoothed = 0x800;
inline constexpr uint32_t UniversalHq = 0x1000;
} // namespace EngineMode

/// The bits of `CAsynchFillContext::optionBits`.
namespace EngineOption
{
inline constexpr uint32_t PatchedMarkers = 0x01;
inline constexpr uint32_t FormantCorrection = 0x02;
inline constexpr uint32_t Automation = 0x04;
inline constexpr uint32_t SliceResampling = 0x08;
inline constexpr uint32_t HqGrains = 0x10;
inline constexpr uint32_t MultiSync = 0x20;
} // namespace EngineOption

/// The bits of `CAsynchFillContext::flags`.
namespace ContextFlag
{
inline constexpr uint32_t Calculated = 0x1; ///< A block has been through the engine.
inline constexpr uint32_t EngineState = 0x2;
inline constexpr uint32_t RelayMarkers = 0x4; ///< A chain passes markers and `hostWord` on to this context.
} // namespace ContextFlag

/// The record through which an effect pulls its input. It is also the stream state of the effect's engine.
///
/// The host may make it, and reads and fills its fields; the operations are the module's. It belongs to the thread that
/// calculates the effect, and it cannot be copied, because its lists point into it.
struct CAsynchFillContext
{
    static constexpr int32_t kVersion = 1000;

    int32_t version = kVersion;
    int32_t size = sizeof(CAsynchFillContext);
    TFillSource* source = nullptr; ///< An owned copy for a source that is an effect; else lent during a fill.
    IAudioEffectHost* host = nullptr;
    TSampleLayout inputLayout = Layout::Unset;
    FillCallback fillCallback = nullptr;

    // The block that the effect asks of its engine.
    void* outputBuffer = nullptr;
    int32_t outputBytes = 0;
    uint32_t engineMode = EngineMode::None;
    float pitch = 0.0f;   ///< Semitones.
    float tempo = 0.0f;   ///< 2 plays twice as fast.
    float formant = 0.0f; ///< Semitones.
    uint32_t reserved1[5] = {};
    uint32_t optionBits = 0;
    uint32_t reserved2[2] = {};

    // Items of the host's marker source that came with the last fill.
    TListHead markerItems = {};
    uint32_t reserved3 = 0;
    int32_t pendingMarkerCount = 0;
    int32_t markerCount = 0; ///< The number of beat markers that the whole source has.
    int32_t sizingValue = 0;
    uint32_t reserved4[3] = {};

    // Items of the host's fill service.
    TListHead serviceItems = {};
    uint32_t reserved5 = 0;
    int32_t serviceItemCount = 0;
    TListHead movedItems = {};
    uint32_t reserved6 = 0;
    int32_t movedItemCount = 0;
    int32_t serviceState = 0;
    int32_t currentRequest = 0; ///< The control that the moved items belong to; -1 for none.
    uint32_t reserved7[10] = {};
    uint8_t chainMark = 0;
    uint8_t reserved8[71] = {};

    // What the next fill is to deliver.
    uint8_t* fillBuffer = nullptr;
    int32_t fillBytes = 0;
    uint8_t* ownFillBuffer = nullptr; ///< The block that `Init` allocated for `EngineMode::Resample`.
    IAudioEffect* owner = nullptr;    ///< The effect on which the context is installed.
    uint8_t* fillBufferEnd = nullptr;

    // The engine and its sizing.
    CStretchEngine* engine = nullptr;
    CInputRing* ring = nullptr;
    CStretchEngineHandle* engineHandle = nullptr;
    int(AE_CDECL* countCallback)() = nullptr; ///< Optional: the largest number of samples that one fill delivers.
    int32_t enginesAllocated = 0;
    int32_t engineReached = 0;
    int32_t neutralBlocks = 0;
    int32_t shortSamples = 0;
    int32_t floatSamples = 0;
    int32_t ringFrames = 0;
    int32_t leadFrames = 0;
    int32_t mainFrames = 0;
    int32_t ringFramesUsed = 0;
    int32_t sizingValueUsed = 0;
    float sizingPitch = 0.0f;
    float sizingTempo = 0.0f;
    int32_t pitchClass = 0;
    int64_t startPosition = 0; ///< The frame at which the source was installed.
    int32_t sizeClass = 0;
    uint32_t reserved9[3] = {};
    uint32_t flags = 0;
    int32_t hostWord = 0;
    uint32_t reserved10[2] = {};

    /// Empties the lists and clears the stream's state. With `allocate`, `EngineMode::Resample` gets a fill buffer of
    /// the size that the count callback gives; false when that cannot be had.
    bool Init(bool allocate);
    /// Gives the pending items back to the host and frees the engine, the fill buffer and the copy of the source.
    void Reset();
    /// `Reset`, but the source stays, so that a playing effect can go on.
    void ResetStream();
    /// `Reset`, then `Init` without a fill buffer.
    void Reinit();
    /// Empties the input ring, in the modes that have one. Answers true.
    bool ResetEngineQueue();
    void NoOp() const {}
    /// Gives the pending marker items back to the host.
    void ReleaseMarkerItems();

    /// The engine's way to its input: has the requesting effect fill `fillBuffer`, with silence where it cannot.
    /// A `position` of 0 or above also places a pitch point there, relative to the source's end marker. Answers the
    /// bytes at the start of the buffer that got input; silence follows them.
    int PullFromSource(int64_t position = -1, float value = 1.0f);
};

AE_CHECK_SIZE(CAsynchFillContext, 408);
AE_CHECK_OFFSET(CAsynchFillContext, host, 12);
AE_CHECK_OFFSET(CAsynchFillContext, outputBuffer, 24);
AE_CHECK_OFFSET(CAsynchFillContext, formant, 44);
AE_CHECK_OFFSET(CAsynchFillContext, optionBits, 68);
AE_CHECK_OFFSET(CAsynchFillContext, markerItems, 80);
AE_CHECK_OFFSET(CAsynchFillContext, pendingMarkerCount, 96);
AE_CHECK_OFFSET(CAsynchFillContext, markerCount, 100);
AE_CHECK_OFFSET(CAsynchFillContext, serviceItems, 120);
AE_CHECK_OFFSET(CAsynchFillContext, serviceItemCount, 136);
AE_CHECK_OFFSET(CAsynchFillContext, movedItemCount, 156);
AE_CHECK_OFFSET(CAsynchFillContext, currentRequest, 164);
AE_CHECK_OFFSET(CAsynchFillContext, chainMark, 208);
AE_CHECK_OFFSET(CAsynchFillContext, fillBuffer, 280);
AE_CHECK_OFFSET(CAsynchFillContext, fillBufferEnd, 296);
AE_CHECK_OFFSET(CAsynchFillContext, ring, 304);
AE_CHECK_OFFSET(CAsynchFillContext, engineReached, 320);
AE_CHECK_OFFSET(CAsynchFillContext, shortSamples, 328);
AE_CHECK_OFFSET(CAsynchFillContext, ringFrames, 336);
AE_CHECK_OFFSET(CAsynchFillContext, startPosition, 368);
AE_CHECK_OFFSET(CAsynchFillContext, flags, 392);
AE_CHECK_OFFSET(CAsynchFillContext, hostWord, 396);
