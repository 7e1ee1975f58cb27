#pragma once

/// The records that the hooks of `CAudioEffect` exchange, and the groups into which its state falls.

#include "AudioEffects/Core/EffectGuards.h"
#include "Base/Lock.h"

#include <atomic>

/// What a block calculation tells the framework about the input that it used.
struct TCalcInfo
{
    float factor = 1.0f;       ///< Input used for each byte of output.
    bool factorVaries = false; ///< The input used does not follow from the factor.
    TEffectID effectId = EffectId::Placeholder;
};

/// Asks an effect for its latency.
struct TLatencyQuery
{
    bool buffered = false;   ///< The format class is `FormatFlag::Buffered`.
    int minBlockFrames = -1; ///< -1, here and below, is unknown.
    int blockFrames = -1;
    int contextKind = ContextKind::None;

    // The answers.
    int frames = kUnknownLatency;
    int maxFrames = kUnknownLatency;
    bool rangeFlag = false;
};

/// The bits of the options that travel with an update.
namespace UpdateOption
{
inline constexpr uint32_t Now = 0x2;
inline constexpr uint32_t HoldsExclusive = 0x8;
} // namespace UpdateOption

/// The bits of an update's mask A that the framework itself uses.
namespace ConfigChange
{
inline constexpr uint32_t SampleRate = 0x1;
inline constexpr uint32_t Restart = 0x40;
inline constexpr uint32_t AnyThread = 0x4000; ///< May be applied at once, whichever thread asks.
} // namespace ConfigChange

/// Changes that wait for a safe point: A those of the configuration, B those of `Update`.
struct TChangeMasks
{
    uint32_t a = 0;
    uint32_t b = 0;

    bool Any() const { return a != 0 || b != 0; }
};

struct TUpdateState
{
    std::atomic<uint64_t> pending = 0; ///< Both `TChangeMasks`, so that they are taken together without a lock.
    std::atomic<int> busyCount = 0;
    std::atomic<int> exclusiveCount = 0;
    std::atomic<int> openUpdates = 0; ///< The calls of `BeginUpdate` that got the exclusive section.
};

struct TLayouts
{
    TSampleLayout input = Layout::Unset;      ///< What the source delivers.
    TSampleLayout output = Layout::Unset;     ///< What the effect calculates in.
    TSampleLayout dataBuffer = Layout::Unset; ///< What the caller's block holds.
};

struct TPlayPositions
{
    int64_t bytesFetched = 0; ///< What the source has delivered, in the layout of the data buffers.
    int64_t bytesTaken = 0;   ///< Input that came in, pulled or pushed; a fill that failed brought none.
    int64_t bytesConsumed = 0;
    int64_t startFrame = -1;
    int blockInputBytes = 0; ///< The input length of the block that is being calculated.
};

struct TInputSource
{
    FillCallback callback = nullptr;
    const TFillSource* source = nullptr; ///< The caller's descriptor, for the duration of a calculation.
    CAsynchFillContext* context = nullptr;
    std::unique_ptr<CAsynchFillContext> ownContext; ///< The same, unless the host made it.
    bool bypassesDataBuffers = false;               ///< The calculation reads its source with `FillInput`.
};

/// Bytes are those of the data-buffer layout.
struct TLatency
{
    int frames = kUnknownLatency; ///< The members' included.
    int bytes = kUnknownLatency;
    int extraBytes = kUnknownLatency;
    int postBytes = kUnknownLatency;
    int maxFrames = kUnknownLatency;
    int maxBytes = kUnknownLatency;
    int ownFrames = kUnknownLatency;
    int boundFrames = kUnknownLatency; ///< The most that the data buffers must hold back.
    bool rangeFlag = false;
};

/// Which meters decay as they are read.
struct TMeters
{
    bool beforeEffect = false;
    bool afterEffect = false;
};

/// What a substitute knows of the effect that it stands in for. It holds a reference to both effects.
struct TCompanionRecord
{
    IAudioEffect* replaced = nullptr;
    IAudioEffect* chain = nullptr;  ///< The chain that held the replaced effect, or null.
    IAudioEffect** place = nullptr; ///< The caller's variable that held it, or null.
    bool temporary = false;         ///< Given up by a `Duplicate` with `DuplicateFlag::CheckCompanions`.
};

AE_CHECK_SIZE(TCompanionRecord, 16);
