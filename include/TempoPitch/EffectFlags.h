#pragma once

/// The states, choices and bits that the operations of `IAudioEffect` take and answer.

#include <TempoPitch/Abi.h>

enum class EffectType : int
{
    Plain = 0,
    Virtual = 1, ///< Stands for another effect and calculates nothing.
    Chain = 2,
    CompoundChain = 3,
    Wrapper = 4, ///< Holds inner effects, one of them current. Only other modules make these.
};

/// The low byte of the state word. It is a whole word wide so that no flags travel with it in a result's register.
enum class EffectState : uint32_t
{
    Unknown = 0,
    Closed = 1,
    Opened = 2,
    Calc = 6,
    CalcAsynch = 7,
};

/// The rest of the state word.
namespace StateFlag
{
inline constexpr uint32_t GlobalPlaying = 0x100;
inline constexpr uint32_t LocalPlaying = 0x200;
inline constexpr uint32_t GlobalStartDone = 0x400; ///< `OnGlobalPlayStart` has run.
inline constexpr uint32_t LocalStartDone = 0x800;  ///< `OnLocalPlayStart` has run.
inline constexpr uint32_t WasReset = 0x1000;
inline constexpr uint32_t Default = 0x2000; ///< No value was set since construction or the default preset.
inline constexpr uint32_t HasFillFunc = 0x4000;
inline constexpr uint32_t Changed = 0x8000;
inline constexpr uint32_t MembersSwitched = 0x10000;  ///< Tells the host that other members of its chain calculate.
inline constexpr uint32_t RestartRequested = 0x20000; ///< The host's way to ask for `RestartPending`.
inline constexpr uint32_t Prepared = 0x40000;
inline constexpr uint32_t Exclusive = 0x80000;       ///< An update or a preparation is running: blocks pass dry.
inline constexpr uint32_t RestartPending = 0x200000; ///< The next buffered block starts the stream anew.
inline constexpr uint32_t NeverEnabled = 0x400000;   ///< Created switched off, and not switched on since.
inline constexpr uint32_t Releasing = 0x1000000;
inline constexpr uint32_t Parked = 0x2000000;               ///< Outlives its last release, until a forced one.
inline constexpr uint32_t ReconfigureRequested = 0x4000000; ///< `RestartRequested`, and queues an update.
inline constexpr uint32_t HostMark = 0x8000000;             ///< The host's; local play start clears it.
inline constexpr uint32_t RestartMidStream = 0x10000000;    ///< The latency is bridged with dry input, not silence.
inline constexpr uint32_t Updating = 0x20000000;            ///< Inside `BeginUpdate`, or loading settings.
inline constexpr uint32_t FreshlyPrepared = 0x40000000;
inline constexpr uint32_t SkipBlock = 0x80000000; ///< Another effect calculates in this one's place.
} // namespace StateFlag

/// What an effect can do and how it is to be treated.
namespace EffectFlag
{
inline constexpr uint32_t CalcAsynch = 0x1;
inline constexpr uint32_t CalcInPlace = 0x2;
inline constexpr uint32_t PreparedForHost = 0x4;
inline constexpr uint32_t StereoOutput = 0x8;
inline constexpr uint32_t FloatOutput = 0x10;
inline constexpr uint32_t Hidden = 0x80;
inline constexpr uint32_t NoBypass = 0x100;
inline constexpr uint32_t AlwaysOn = 0x200;
inline constexpr uint32_t FollowsJumps = 0x400; ///< Restarts when the host's position jumps.
inline constexpr uint32_t RestoresBypass = 0x800;
inline constexpr uint32_t RestoresEnabled = 0x1000;
inline constexpr uint32_t NotSaved = 0x2000;
inline constexpr uint32_t ShownInRack = 0x4000;
inline constexpr uint32_t EditorVisible = 0x8000;
inline constexpr uint32_t AcceptsChannelSets = 0x10000;
inline constexpr uint32_t KeepsBufferCount = 0x20000; ///< At a global play start with `FormatFlag::KeepBufferCount`.
inline constexpr uint32_t NotRestored = 0x40000;      ///< Saved, but not created again on loading.
inline constexpr uint32_t VirtualDuplicate = 0x100000;
inline constexpr uint32_t UpdatesWithoutExclusive = 0x200000;
inline constexpr uint32_t StartsAtSourcePosition = 0x400000;
inline constexpr uint32_t Internal = 0x800000; ///< Though hidden, found with `FindFlag::IncludeInternal`.
inline constexpr uint32_t NoTempoFactor = 0x2000000;
} // namespace EffectFlag

/// The bits of the switch mask.
namespace Switch
{
inline constexpr uint32_t Bypassed = 0x1;
inline constexpr uint32_t Off = 0x2;
inline constexpr uint32_t WasBypassed = 0x4; ///< Before an automatic change; valid with `BypassSaved`.
inline constexpr uint32_t WasOff = 0x8;      ///< Before an automatic change; valid with `OffSaved`.
inline constexpr uint32_t OffSaved = 0x10;
inline constexpr uint32_t BypassSaved = 0x20;
inline constexpr uint32_t SuspendedWhileCopying = 0x40;
inline constexpr uint32_t TracksLatency = 0x200; ///< The latency is checked at every update, even while not processing.
inline constexpr uint32_t Compound = 0x400;
inline constexpr uint32_t EditorOpen = 0x800;
inline constexpr uint32_t MonoFoldDown = 0x2000;
} // namespace Switch

/// The flags of `FindEffect` and `FindNextEffect`.
namespace FindFlag
{
inline constexpr uint32_t SkipHidden = 0x08;
inline constexpr uint32_t ByCategory = 0x10;    ///< Tests the members' own IDs and does not look inside them.
inline constexpr uint32_t CanProcess = 0x20;    ///< Only effects that can process; implies `ExistingOnly`.
inline constexpr uint32_t ExistingOnly = 0x40;  ///< Without it a missing member that the order table lists is created.
inline constexpr uint32_t WholeCompound = 0x80; ///< A compound chain answers itself in place of its member.
inline constexpr uint32_t InsideWrappers = 0x100; ///< Looks inside a wrapper that has the ID instead of answering it.
inline constexpr uint32_t IncludeInternal = 0x400;
} // namespace FindFlag

/// The flags of `Duplicate`.
namespace DuplicateFlag
{
inline constexpr uint32_t ReportCompoundParts = 0x02; ///< For the factory.
inline constexpr uint32_t NewInstance = 0x04;         ///< Without it only a reference is added.
inline constexpr uint32_t WhileCalculating = 0x10;
inline constexpr uint32_t CheckCompanions = 0x20; ///< A substitute is duplicated, or gives a temporary record up.
inline constexpr uint32_t Quiet = 0x40;           ///< The switch mask is copied without notice.
inline constexpr uint32_t MarkMembersChanged = 0x8000;
} // namespace DuplicateFlag

/// The flags of `CopyFrom`.
namespace CopyFlag
{
inline constexpr uint32_t UseSourceId = 0x40; ///< Copy from an effect of the same type whatever its ID.
inline constexpr uint32_t WhileCalculating = 0x100;
inline constexpr uint32_t Live = 0x200; ///< Also while calculating; no lock on the source, the editor stays in place.

// For chains.
inline constexpr uint32_t ChangedOnly = 0x01;    ///< Members that the source has not changed stay as they are.
inline constexpr uint32_t Everything = 0x02;     ///< Overrules `ChangedOnly`.
inline constexpr uint32_t DropOwnMembers = 0x04; ///< Members that the source lacks go.
inline constexpr uint32_t NoNewMembers = 0x08;
inline constexpr uint32_t ParametersOnly = 0x10; ///< The chain's own parameters, and no members.
inline constexpr uint32_t NoTimeEffects = 0x80;  ///< Leaves the source's tempo-pitch and resample effects out.
} // namespace CopyFlag

/// The flags of `LocalPlayStart`.
namespace PlayFlag
{
inline constexpr uint32_t KeepLatency = 0x1;
} // namespace PlayFlag

/// The flags of value parameters and parameter buffers.
namespace ParameterFlag
{
inline constexpr uint32_t NotSaved = 0x01;
inline constexpr uint32_t DrivesControl = 0x02;
inline constexpr uint32_t AnnouncedWhileOff = 0x04;
inline constexpr uint32_t Text = 0x08;
inline constexpr uint32_t Removable = 0x20;
} // namespace ParameterFlag

/// As the id of `OnParameterChanged`.
inline constexpr int kAllParameters = -1;

/// Parameter buffer ids that step through all buffers, inside an iteration.
namespace BufferCursor
{
inline constexpr int First = -10;
inline constexpr int Next = -9;
inline constexpr int Current = -8;
} // namespace BufferCursor

/// The keys of `GetProperty` and `SetProperty`.
enum class Property : int
{
    SampleRate = 1,
    ChannelCount = 2,     ///< Read only.
    SampleFormat = 3,     ///< Read only: a `SampleFormat`.
    InputLayout = 4,      ///< What the source delivers.
    DataBufferLayout = 5, ///< What the caller's block holds.
    OutputLayout = 11,    ///< What the effect calculates in.
    DataBufferCount = 12,
    IsPushed = 15, ///< Read only: 1 unless the format class is `FormatFlag::Pull`.
    MinBlockBytes = 16,
    BlockBytes = 17,        ///< Read only.
    WantedBufferCount = 18, ///< Read only.
};

namespace SampleFormat
{
inline constexpr int Short = 1;
inline constexpr int Float = 2;
} // namespace SampleFormat

/// The questions of `GetPlayPosition`.
enum class PlayPosition : int
{
    BytesTaken = 0,    ///< Input taken in since local play start or the last restart.
    BytesConsumed = 1, ///< What the calculations have used.
    StartFrame = 2,    ///< Where the source was installed. It and the two below are -1 without a source.
    OutputFrame = 3,
    InputFrame = 4,
};

/// The codes of `ExtendedCommand`.
enum class ExtendedCode : int
{
    Validate = 8,
    Unprepare = 9,
    EffectHook = 10,
    GetCompanionRecord = 11,
    ForgetCompanionRecord = 12,
    DestroyObject = 14,
};
