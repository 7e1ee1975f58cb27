#pragma once

/// The smaller records that the operations of `IAudioEffect` exchange with the host.

#include <TempoPitch/EffectId.h>

class CWnd;

/// A latency that has not been determined.
inline constexpr int kUnknownLatency = -4;

struct TLatencyInfo
{
    int32_t frames = kUnknownLatency;
    int32_t maxFrames = kUnknownLatency;
    uint8_t rangeFlag = 0; ///< Non-zero: the latency moves within a range, up to `maxFrames`.
};

AE_CHECK_SIZE(TLatencyInfo, 12);

/// A summary of an effect.
struct TEffectInfo
{
    const char* name;
    TEffectID effectId;
    uint8_t calcAsynch; ///< This and the next two: whether the `EffectFlag` of that name is set.
    uint8_t calcInPlace;
    uint8_t preparedForHost;
    uint32_t switchMask;
    int32_t state;
    int32_t sampleRate;
    int32_t channelCount;
    uint32_t reserved;
    uint8_t dataBufferCount;
};

AE_CHECK_SIZE(TEffectInfo, 36);
AE_CHECK_OFFSET(TEffectInfo, switchMask, 12);
AE_CHECK_OFFSET(TEffectInfo, dataBufferCount, 32);

/// An effect's editor window.
struct TDialogRecord
{
    static constexpr int32_t kUnsetPosition = INT32_MIN;
    static constexpr int32_t kNoKind = -1;
    /// The kind of a dialog that takes value and refresh messages.
    static constexpr int32_t kTakesValues = 3;

    CWnd* dialog = nullptr;
    int32_t x = kUnsetPosition; ///< On the screen.
    int32_t y = kUnsetPosition;
    int32_t kind = kNoKind;
    CWnd** reference = nullptr; ///< A caller's variable that mirrors `dialog`.
    HWND hostFrame = nullptr;
};

AE_CHECK_SIZE(TDialogRecord, 24);

/// Four characters as a number, the first one lowest.
constexpr uint32_t MakeFourCC(const char* text)
{
    uint32_t code = 0;
    for (int i = 0; i < 4 && text[i] != '\0'; ++i)
        code |= uint32_t{static_cast<uint8_t>(text[i])} << (8 * i);
    return code;
}

/// The chunks of an effect's stored settings. A host reads the outermost `Record` and its `Header` itself.
namespace RiffId
{
inline constexpr uint32_t Record = MakeFourCC("AFXE"); ///< A list of `Header` and `Data`.
inline constexpr uint32_t Header = MakeFourCC("FXHD"); ///< A `TRiffEffectHeader`.
inline constexpr uint32_t Data = MakeFourCC("AFXD");   ///< A list of `Parameter`s, `UserList`s and members' `Record`s.
inline constexpr uint32_t Parameter = MakeFourCC("AFXP");  ///< One value parameter.
inline constexpr uint32_t UserList = MakeFourCC("FXUL");   ///< A list of `UserHeader` and `UserData`.
inline constexpr uint32_t UserHeader = MakeFourCC("FXUH"); ///< Says what the data are.
inline constexpr uint32_t UserData = MakeFourCC("FXUD");   ///< A parameter buffer, or a block of user data.
} // namespace RiffId

/// The header chunk of an effect's stored settings, which the caller of `LoadFromRiff` has read.
struct TRiffEffectHeader
{
    static constexpr uint32_t kIdMask = 0x0FFFFFFF;
    static constexpr uint32_t kNotRestored = 0x10000000;   ///< Mirrors `EffectFlag::NotRestored`.
    static constexpr uint32_t kReportMissing = 0x20000000; ///< Have the factory report an effect that it cannot make.

    uint32_t versionStamp = 0; ///< The host's.
    uint32_t reserved = 0;
    int32_t count = 0;     ///< Of value parameters; in a chain's record, of saved members.
    uint32_t taggedId = 0; ///< The effect ID and the two bits above.
    uint32_t switchMask = 0;
    uint32_t effectFlags = 0;
    int32_t editorX = TDialogRecord::kUnsetPosition;
    int32_t editorY = TDialogRecord::kUnsetPosition;

    TEffectID GetEffectID() const { return static_cast<TEffectID>(taggedId & kIdMask); }
};

AE_CHECK_SIZE(TRiffEffectHeader, 32);

/// How a settings block begins. Behind it stand the pairs; behind those, when there is any user data, its length in
/// bytes and the data, padded to whole words.
struct TSettingsBlock
{
    /// A parameter's value, with its range mapped onto 0 to 2^31.
    struct TPair
    {
        uint32_t id;
        uint32_t scaledValue;
    };

    uint32_t wordCount; ///< Of the whole block.
    TEffectID effectId;
    uint32_t switchMask;
    uint32_t parameterCount; ///< The pairs are those of the ids below this.
    uint32_t pairWords;
};

AE_CHECK_SIZE(TSettingsBlock, 20);
