#pragma once

#include <TempoPitch/Abi.h>

class IAudioEffect;
class IAudioEffectHost;

/// How the samples of an interleaved block are laid out: one of the `Layout` values.
using TSampleLayout = int;

namespace Layout
{
inline constexpr TSampleLayout Unset = 0;
inline constexpr TSampleLayout ShortMono = 4;
inline constexpr TSampleLayout FloatMono = 5;
inline constexpr TSampleLayout ShortStereo = 6;
inline constexpr TSampleLayout FloatStereo = 7;

inline constexpr int FloatBit = 0x1;
inline constexpr int StereoBit = 0x2;

constexpr bool IsValid(TSampleLayout layout)
{
    return layout >= ShortMono && layout <= FloatStereo;
}

constexpr bool IsFloat(TSampleLayout layout)
{
    return (layout & FloatBit) != 0;
}

constexpr bool IsStereo(TSampleLayout layout)
{
    return (layout & StereoBit) != 0;
}

constexpr int FrameBytes(TSampleLayout layout)
{
    return (IsFloat(layout) ? 4 : 2) * (IsStereo(layout) ? 2 : 1);
}
} // namespace Layout

/// The bits of `TAudioFormat::flags`. Exactly one of the four classes says how blocks are calculated.
namespace FormatFlag
{
inline constexpr uint32_t Pull = 0x10;     ///< The effect pulls its input through the fill callback.
inline constexpr uint32_t InPlace = 0x20;  ///< The effect works on the caller's block.
inline constexpr uint32_t Collect = 0x40;  ///< Blocks are collected until they cover the latency.
inline constexpr uint32_t Buffered = 0x80; ///< Blocks are queued and answered with latency compensation.
inline constexpr uint32_t ClassMask = 0xF0;
inline constexpr uint32_t MadeByEffect = 0x400;    ///< Once an effect's own block has it, it stays.
inline constexpr uint32_t KeepBufferCount = 0x800; ///< See `EffectFlag::KeepsBufferCount`.
} // namespace FormatFlag

/// Where in the host an effect works.
namespace ContextKind
{
inline constexpr int None = -1;
inline constexpr int Track = 0;
inline constexpr int Mono = 3;
inline constexpr int Object = 4;
} // namespace ContextKind

/// Which family of presets an effect loads. The factory writes it.
namespace FactoryMode
{
inline constexpr int TempoPitch = 1;
inline constexpr int Resample = 2;
inline constexpr int InverseResample = 4;
} // namespace FactoryMode

/// The audio that an effect processes and the host it belongs to. The initial values are the default block.
struct TAudioFormat
{
    uint32_t flags = FormatFlag::Pull;
    int32_t blockBytes = -1;    ///< Below 1: unknown.
    int32_t minBlockBytes = -1; ///< -1: unknown.
    int32_t sampleRate = 44100;
    int32_t dataBufferCount = 0;
    uint8_t option = 0; ///< The host's; only copied.
    uint8_t unused1 = 0;
    uint8_t createDataBuffers = 0; ///< Non-zero: global play start allocates the data buffers and prepares the effect.
    uint8_t layout = Layout::Unset;
    int32_t threadSlot = 0; ///< The host's slot of the thread that last calculated.
    int32_t contextKind = ContextKind::None;
    uint8_t foldToMono = 0; ///< Non-zero: an effect with `Switch::MonoFoldDown` works on single channels.
    uint8_t unused2[3] = {};
    uint32_t hostWord = 0;
    IAudioEffectHost* host = nullptr;
    int32_t factoryMode = FactoryMode::TempoPitch;
};

AE_CHECK_SIZE(TAudioFormat, 48);
AE_CHECK_OFFSET(TAudioFormat, sampleRate, 12);
AE_CHECK_OFFSET(TAudioFormat, option, 20);
AE_CHECK_OFFSET(TAudioFormat, createDataBuffers, 22);
AE_CHECK_OFFSET(TAudioFormat, layout, 23);
AE_CHECK_OFFSET(TAudioFormat, contextKind, 28);
AE_CHECK_OFFSET(TAudioFormat, foldToMono, 32);
AE_CHECK_OFFSET(TAudioFormat, host, 40);

/// How the host is going to drive an effect: a format block that names a chain where that names the host.
struct THostSetup
{
    uint32_t formatWords[10];
    IAudioEffect* chain; ///< The chain that will own the effect, or null.
    int32_t factoryMode;
};

AE_CHECK_SIZE(THostSetup, 48);
AE_CHECK_OFFSET(THostSetup, chain, 40);
