#pragma once

#include <TempoPitch/AudioFormat.h>
#include <TempoPitch/AutomationQuery.h>
#include <TempoPitch/ChannelSet.h>
#include <TempoPitch/EffectFlags.h>
#include <TempoPitch/EffectId.h>
#include <TempoPitch/EffectRecords.h>
#include <TempoPitch/FillContext.h>
#include <TempoPitch/Status.h>

class IAEAnalyse;
class IAudioFXModule;
struct _MMCKINFO;
using MMCKINFO = _MMCKINFO;

/// The version of the effects that this contract describes.
inline constexpr int kEffectVersion = 9900;

/// The kind of `CreateAnalysis` that detects pitch.
inline constexpr int kPitchAnalysis = 200;

/// An effect, as the host, chains and the editor drive it. The number before each contract is the slot.
///
/// To hear one: `SetParameterValueByID`, `SetEnabled` (effects start switched off), `GlobalPlayStart`,
/// `CalcFromSource` for each block, `Release`. Any thread may call any operation unless its contract says otherwise.
/// An `int` that is not described is a status (Status.h).
class IAudioEffect
{
public:
    // Life.

    /// 0: Destroys the effect and, with bit 0 of `flags`, frees it. Prefer `Release`.
    virtual IAudioEffect* ScalarDeletingDestructor(unsigned flags) = 0;
    /// 1: One of the stream's positions; -1 for an unknown question.
    virtual int64_t AE_CALL GetPlayPosition(PlayPosition which) = 0;
    /// 2: Whether the latency moves within a range.
    virtual bool AE_CALL GetRangeFlag() = 0;
    /// 3: The host, or null.
    virtual IAudioEffectHost* AE_CALL GetHost() = 0;
    /// 4: Gives the effect a host; null is ignored.
    virtual void AE_CALL SetHost(IAudioEffectHost* host) = 0;
    /// 5: True.
    virtual bool AE_CALL Reserved5() = 0;
    /// 6: The most channels that a channel set can have.
    virtual int AE_CALL GetMaxChannels() = 0;
    /// 7: Drops a reference and answers how many are left. The last one stops play and destroys the effect; during a
    /// calculation it is refused with -1. A parked effect goes only with `force`.
    virtual int AE_CALL Release(bool force = false) = 0;
    /// 8: Returns to the default settings and answers the state word.
    virtual uint32_t AE_CALL Reset() = 0;
    /// 9: Gives every value parameter its default, without notice.
    virtual void AE_CALL ResetParameters() = 0;
    /// 10: Gives every parameter buffer its default.
    virtual void AE_CALL ResetParameterBuffers() = 0;
    /// 11: The fill context; null until a source is installed.
    virtual CAsynchFillContext* AE_CALL GetFillContext() = 0;
    /// 12: The threads that calculate, or wait for the exclusive section.
    virtual int AE_CALL GetBusyCount() = 0;
    /// 13: How deeply the exclusive section is nested.
    virtual int AE_CALL GetExclusiveCount() = 0;

    // Switches. `self` and `members` tell a chain whether it or its members are meant.

    /// 14: Switches the effect on or off; true when that state holds. `automatic` saves the old state for slot 15.
    virtual bool AE_CALL SetEnabled(bool on, bool self = false, bool automatic = false) = 0;
    /// 15: Undoes an automatic `SetEnabled` and answers whether the effect is on.
    virtual bool AE_CALL RestoreEnabled() = 0;
    /// 16: Whether the effect is switched on.
    virtual bool AE_CALL IsEnabled(bool members = true) = 0;
    /// 17: As slot 14, for the bypass.
    virtual bool AE_CALL SetBypassed(bool bypass, bool self = false, bool automatic = false) = 0;
    /// 18: Undoes an automatic `SetBypassed` and answers whether the effect is bypassed.
    virtual bool AE_CALL RestoreBypassed() = 0;
    /// 19: Whether the effect is bypassed.
    virtual bool AE_CALL IsBypassed(bool members = true) = 0;

    // Identity and format.

    /// 20: A constant text.
    virtual const char* AE_CALL GetEffectName() = 0;
    /// 21: The name in the user's language, valid until the next call.
    virtual const char* AE_CALL GetLocalizedName() = 0;
    /// 22: Writes the name of the effect's section in a settings file.
    virtual bool AE_CALL GetDisplayName(char* name, int size, int group) = 0;
    /// 23: The effect's ID.
    virtual TEffectID AE_CALL GetEffectID(int reserved = 0) = 0;
    /// 24: Stores an ID; effects with a constant one go on answering that.
    virtual void AE_CALL SetEffectID(TEffectID id, int reserved) = 0;
    /// 25: What kind of effect this is.
    virtual EffectType AE_CALL GetEffectType() = 0;
    /// 26: The effect's own format block, which may be changed in place.
    virtual TAudioFormat* AE_CALL GetFormat() = 0;
    /// 27: The format's `ContextKind`.
    virtual int AE_CALL GetContextKind() = 0;
    /// 28: The number of data buffers that the format asks for.
    virtual int AE_CALL GetDataBufferCount() = 0;
    /// 29: Whether `flags` name exactly one format class; unless `asGiven`, among the effect's own.
    virtual bool AE_CALL CheckSampleFormat(uint32_t flags, bool asGiven) = 0;
    /// 30: Takes the block over, all but its factory mode, and answers its host.
    virtual IAudioEffectHost* AE_CALL SetFormat(const TAudioFormat* format) = 0;
    /// 31: Takes over `createDataBuffers` alone.
    virtual void AE_CALL CopyDataBufferOption(const TAudioFormat* format) = 0;
    /// 32: Stores the count in the format block.
    virtual void AE_CALL SetDataBufferCount(int count) = 0;
    /// 33: The effect that a virtual effect stands for, with a reference; else null.
    virtual IAudioEffect* AE_CALL GetRealEffect() = 0;
    /// 34: A chain serves a member's request for input.
    virtual int AE_CALL AsynchFill(CAsynchFillContext* context) = 0;

    // Value parameters. `effectId` and `instance` choose a member of a chain; a plain effect ignores them.

    /// 35: The number of value parameters.
    virtual int AE_CALL GetParameterCount(TEffectID effectId = 0, int instance = 0) = 0;
    /// 36: The name; empty for an unknown id, null when the effect has no parameters.
    virtual const char* AE_CALL GetParameterNameByID(int id, TEffectID effectId = 0, int instance = 0) = 0;
    /// 37: The same by index.
    virtual const char* AE_CALL GetParameterName(int index, TEffectID effectId = 0, int instance = 0) = 0;
    /// 38: Writes through the pointers that are given; false for an unknown id.
    virtual bool AE_CALL GetParameterRangeByID(int id, float* minimum, float* maximum, float* defaultValue,
                                               TEffectID effectId = 0, int instance = 0) = 0;
    /// 39: The same by index.
    virtual bool AE_CALL GetParameterRange(int index, float* minimum, float* maximum, float* defaultValue,
                                           TEffectID effectId = 0, int instance = 0) = 0;
    /// 40: The value, 0 for an unknown id. With a query, a linked parameter answers the host's automation.
    virtual double AE_CALL GetParameterValueByID(int id, TAutomationQuery* query = nullptr, TEffectID effectId = 0,
                                                 int instance = 0) = 0;
    /// 41: The same by index.
    virtual double AE_CALL GetParameterValue(int index, TAutomationQuery* query = nullptr, TEffectID effectId = 0,
                                             int instance = 0) = 0;
    /// 42: The id; -1 for a bad index, 0 when the effect has no parameters.
    virtual int AE_CALL GetParameterID(int index) = 0;
    /// 43: Removes a parameter that has `ParameterFlag::Removable`. Not while another thread uses the effect.
    virtual int AE_CALL RemoveParameter(int id) = 0;
    /// 44: Whether the parameter has all the flags.
    virtual bool AE_CALL HasParameterFlagsByID(int id, uint32_t flags) = 0;
    /// 45: The same by index.
    virtual bool AE_CALL HasParameterFlags(int index, uint32_t flags) = 0;
    /// 46: Sets a value and tells the host; `notify` also tells the effect. Any thread.
    virtual void AE_CALL SetParameterValueByID(int id, float value, bool notify, bool clamp = false,
                                               TEffectID effectId = 0, int instance = 0) = 0;
    /// 47: The same by index, without telling the host.
    virtual void AE_CALL SetParameterValue(int index, float value, bool notify, bool clamp = false,
                                           TEffectID effectId = 0, int instance = 0) = 0;
    /// 48: Runs before ini settings are written and after they were read.
    virtual bool AE_CALL OnSettingsTransfer(bool saving) = 0;
    /// 49: Tells the effect of a change of one parameter, or of `kAllParameters`.
    virtual int AE_CALL OnParameterChanged(int id) = 0;

    // Parameter buffers. Their data are not locked.

    /// 50: The size in bytes; -1 without the buffer.
    virtual int AE_CALL GetParameterBufferSize(int id) = 0;
    /// 51: The number of elements; -1 without the buffer.
    virtual int AE_CALL GetParameterBufferLength(int id) = 0;
    /// 52: Appends zeros and answers the new size; -1 without the buffer.
    virtual int AE_CALL GrowParameterBuffer(int id, int bytes) = 0;
    /// 53: Makes a byte buffer hold just the text; answers the bytes written.
    virtual int AE_CALL SetParameterBufferText(const char* text, int id, bool pending) = 0;
    /// 54: Copies the text of a byte buffer.
    virtual void AE_CALL GetParameterBufferText(char* text, int id, int size) = 0;
    /// 55: Locks the list of buffers for a walk with the `BufferCursor` ids.
    virtual void AE_CALL BeginParameterBufferIteration() = 0;
    /// 56: Ends that.
    virtual void AE_CALL EndParameterBufferIteration() = 0;
    /// 57: The data, grown to `minBytes`, or null; `*bytes` is -1 without the buffer. Give it back with slot 58.
    virtual void* AE_CALL GetParameterBufferData(int id, int* bytes, int minBytes = 0, int* foundId = nullptr,
                                                 char* name = nullptr, int nameSize = 0) = 0;
    /// 58: Ends the use that slot 57 began.
    virtual int AE_CALL ReleaseParameterBuffer(int id) = 0;
    /// 59: Writes at the start. The buffer grows as needed; `resize` also lets it shrink.
    virtual int AE_CALL SetParameterBufferData(int id, const void* data, int bytes, bool resize) = 0;
    /// 60: The same at an element, and on request into the buffer's pending copy.
    virtual int AE_CALL SetParameterBufferDataAt(int id, const void* data, int bytes, int index, int elementSize,
                                                 bool resize, bool pending) = 0;
    /// 61: Whether the buffer has all the flags.
    virtual bool AE_CALL HasParameterBufferFlags(int id, uint32_t flags) = 0;
    /// 62: The data of the effect's memory block, or null; with `tryOnly` also null while someone holds it.
    virtual void* AE_CALL LockMemoryBlock(bool tryOnly) = 0;
    /// 63: Gives the memory block its default; false without one.
    virtual bool AE_CALL ResetMemoryBlock() = 0;
    /// 64: Gives back what slot 62 answered.
    virtual void AE_CALL UnlockMemoryBlock(void* data) = 0;

    // Levels.

    /// 65: Answers a cell of the effect's that holds -1; the arguments are ignored.
    virtual int* AE_CALL SetLevel(int index, float value) = 0;
    /// 66: Level 0 or 1; -1 for any other index.
    virtual float AE_CALL GetLevel(int index) = 0;
    /// 67: Writes through the pointers that are given; false when nothing was written.
    virtual bool AE_CALL GetLevelRange(int index, float* minimum, float* maximum, float* middle) = 0;
    /// 68: `OnParameterChanged` with -2.
    virtual int AE_CALL NotifyParameterCodeMinus2() = 0;
    /// 69: `OnParameterChanged` with -3.
    virtual int AE_CALL NotifyParameterCodeMinus3() = 0;

    // Presets, in list 0 or 1. A name is empty when there is no such preset.

    /// 70: Takes a value between 0 and 1, exclusive, and answers the one in force.
    virtual float AE_CALL SetPresetTolerance(float tolerance) = 0;
    /// 71: The number of presets.
    virtual int AE_CALL GetPresetCount(int list) = 0;
    /// 72: The preset that equals the current values; -1 for none.
    virtual int AE_CALL GetCurrentPresetIndex(int list) = 0;
    /// 73: Begins a walk over the names.
    virtual const char* AE_CALL GetFirstPresetName(uint8_t* flagB, int list) = 0;
    /// 74: Continues it.
    virtual const char* AE_CALL GetNextPresetName(uint8_t* flagA, uint8_t* flagB, int list) = 0;
    /// 75: The name at an index.
    virtual const char* AE_CALL GetPresetName(int index, int list) = 0;
    /// 76: The name and index of the preset that equals the current values.
    virtual const char* AE_CALL GetCurrentPresetName(int* index, int list) = 0;
    /// 77: Slot 73 in display form.
    virtual const char* AE_CALL GetFirstPresetDisplayName(uint8_t* flagB, int list) = 0;
    /// 78: Slot 74 in display form.
    virtual const char* AE_CALL GetNextPresetDisplayName(uint8_t* flagA, uint8_t* flagB, int list) = 0;
    /// 79: Slot 75 in display form.
    virtual const char* AE_CALL GetPresetDisplayName(int index, int list) = 0;
    /// 80: Slot 76 in display form.
    virtual const char* AE_CALL GetCurrentPresetDisplayName(int* index, int list) = 0;
    /// 81: Slot 72, leaving the listed parameters out.
    virtual int AE_CALL FindPresetIgnoringParameters(const int* ids, int count, int list) = 0;
    /// 82: Slot 72, comparing only the listed parameters.
    virtual int AE_CALL FindPresetByParameters(const int* ids, int count, int list) = 0;
    /// 83: Whether the list exists.
    virtual bool AE_CALL HasPresetList(int list) = 0;
    /// 84: Whether the list has that entry.
    virtual bool AE_CALL PresetExists(int index, int list) = 0;
    /// 85: Sets the preset's values.
    virtual int AE_CALL ApplyPreset(int index, int reserved, int list) = 0;

    // Properties and state.

    /// 86: Sets a property; -1 for an unknown or read-only key.
    virtual int AE_CALL SetProperty(Property key, int value) = 0;
    /// 87: Reads a property; -1 for an unknown key.
    virtual int AE_CALL GetProperty(Property key, int* value) = 0;
    /// 88: Stores the state; the flags stay.
    virtual void AE_CALL SetState(EffectState state) = 0;
    /// 89: The state. Another module's effect may answer in the low byte alone: ask those with slot 91.
    virtual EffectState AE_CALL GetState() = 0;
    /// 90: The `StateFlag` bits.
    virtual uint32_t AE_CALL GetStateFlags() = 0;
    /// 91: Whether the effect is (or is not) in that state. With a level above 0 a mismatch is logged.
    virtual bool AE_CALL CheckState(EffectState state, int level = 0, bool negate = false,
                                    const char* context = nullptr) = 0;
    /// 92: Sets flags and answers the whole state word.
    virtual uint32_t AE_CALL SetStateFlags(uint32_t flags) = 0;
    /// 93: Clears flags and answers the whole state word.
    virtual uint32_t AE_CALL ClearStateFlags(uint32_t flags) = 0;
    /// 94: Whether any (or none) of the flags is set. With a level above 0 a mismatch is logged.
    virtual bool AE_CALL CheckStateFlag(uint32_t flags, int level = 0, bool expectClear = false,
                                        const char* context = nullptr) = 0;
    /// 95: Sets the `Switch` bits, catching up on play steps, and answers what was stored.
    virtual uint32_t AE_CALL SetSwitchMask(uint32_t mask, bool notify) = 0;
    /// 96: The `Switch` bits.
    virtual uint32_t AE_CALL GetSwitchMask() = 0;
    /// 97: Slot 95 with these bits added.
    virtual uint32_t AE_CALL AddSwitchBits(uint32_t bits, bool notify) = 0;
    /// 98: Slot 95 with these bits removed.
    virtual uint32_t AE_CALL RemoveSwitchBits(uint32_t bits, bool notify) = 0;
    /// 99: Whether any of the bits is set.
    virtual bool AE_CALL HasSwitchBits(uint32_t bits) = 0;
    /// 100: Whether settings changed since the last reset.
    virtual bool AE_CALL WasChanged(bool clear, bool members = false) = 0;
    /// 101: Whether the effect was reset.
    virtual bool AE_CALL WasReset(bool clear) = 0;
    /// 102: Whether it is switched on and outside the exclusive section.
    virtual bool AE_CALL CanProcess() = 0;
    /// 103: Whether its settings change the signal.
    virtual bool AE_CALL IsActive(uint32_t flags = 0) = 0;
    /// 104: Sets `EffectFlag` bits, tells the host and answers all of them.
    virtual uint32_t AE_CALL AddEffectFlags(uint32_t flags) = 0;
    /// 105: The same for clearing.
    virtual uint32_t AE_CALL ClearEffectFlags(uint32_t flags) = 0;
    /// 106: Whether any of the flags is set.
    virtual bool AE_CALL TestEffectFlags(uint32_t flags) = 0;
    /// 107: The `EffectFlag` bits.
    virtual uint32_t AE_CALL GetEffectFlags() = 0;
    /// 108: Fills in a summary.
    virtual int AE_CALL GetEffectInfo(TEffectInfo* info) = 0;
    /// 109: A value that the host keeps here.
    virtual int AE_CALL GetUserValue() = 0;
    /// 110: Stores it.
    virtual void AE_CALL SetUserValue(int value) = 0;

    // Stored settings. Non-zero is success.

    /// 111: Reads the settings that follow `header` below `parent`; `format` is for members that a chain creates.
    virtual int AE_CALL LoadFromRiff(HMMIO file, MMCKINFO* parent, TRiffEffectHeader header, TAudioFormat* format) = 0;
    /// 112: Writes the effect's record.
    virtual int AE_CALL SaveToRiff(HMMIO file, bool pending, uint32_t versionStamp) = 0;
    /// 113: Runs before stored settings are applied.
    virtual bool AE_CALL OnBeforePresetLoad() = 0;
    /// 114: Reads the effect's section of an ini file.
    virtual int AE_CALL LoadIniSettings(const char* file, int group, uint32_t reserved) = 0;
    /// 115: Writes it.
    virtual int AE_CALL SaveIniSettings(const char* file, int group, uint32_t reserved) = 0;

    // Sizes.

    /// 116: The block length in bytes, from the format or else from the host; 0 when unknown.
    virtual int AE_CALL GetBlockLength() = 0;
    /// 117: False.
    virtual bool AE_CALL Reserved117() = 0;
    /// 118: A relative cost.
    virtual int AE_CALL GetProcessingWeight() = 0;
    /// 119: Sizes 1 to 32 data buffers for blocks of `bytes` and the latency; answers their number.
    virtual int AE_CALL CreateDataBuffers(int count, int bytes, TSampleLayout layout, bool allocate) = 0;
    /// 120: The number of channels that a chain carries.
    virtual int AE_CALL GetChainWidth() = 0;
    /// 121: Stores it.
    virtual void AE_CALL SetChainWidth(int width) = 0;

    // Members of a chain. Other effects answer `AE_ERR_NOT_SUPPORTED`, 0 or null.

    /// 122: Appends a member, taking over the caller's reference.
    virtual int AE_CALL AddEffect(IAudioEffect* effect) = 0;
    /// 123: Creates an effect and inserts it.
    virtual int AE_CALL InsertEffectByID(TEffectID id, IAudioEffect* neighbour, bool after, int* index,
                                         bool validate) = 0;
    /// 124: Inserts a member beside another, or at an end.
    virtual int AE_CALL InsertEffect(IAudioEffect* effect, IAudioEffect* neighbour, bool after, int* index,
                                     bool validate) = 0;
    /// 125: Takes a member out.
    virtual int AE_CALL RemoveEffect(IAudioEffect* effect, bool release) = 0;
    /// 126: Takes out the members with these IDs.
    virtual int AE_CALL RemoveEffectsByID(const TEffectID* ids, int count, bool release) = 0;
    /// 127: Takes out and releases the members.
    virtual int AE_CALL RemoveAllEffects(bool keepTimeEffects) = 0;
    /// 128: Prunes the members by a list of IDs and answers how many went.
    virtual int AE_CALL PruneEffects(const TEffectID* ids, int count) = 0;
    /// 129: Removes members that do nothing and answers how many are left.
    virtual int AE_CALL PruneInactiveEffects(bool convertersOnly) = 0;
    /// 130: Copies the order table and answers its length.
    virtual int AE_CALL GetOrderTable(TEffectID* ids, int size) = 0;
    /// 131: Turns a compound chain into another compound effect.
    virtual bool AE_CALL ChangeEffectID(TEffectID id) = 0;
    /// 132: The number of parked members.
    virtual int AE_CALL GetPendingDeleteCount() = 0;
    /// 133: 0.
    virtual int AE_CALL Reserved133(int reserved) = 0;
    /// 134: 0.
    virtual int AE_CALL Reserved134(int reserved) = 0;
    /// 135: Opens a walk with slots 139 and 140.
    virtual void AE_CALL BeginEffectIteration() = 0;
    /// 136: Closes it.
    virtual void AE_CALL EndEffectIteration() = 0;
    /// 137: The number of members.
    virtual int AE_CALL GetEffectCount() = 0;
    /// 138: A member, without a reference.
    virtual IAudioEffect* AE_CALL GetEffectAt(int index) = 0;
    /// 139: The first member that matches, without a reference. A plain effect matches itself.
    virtual IAudioEffect* AE_CALL FindEffect(TEffectID id, uint32_t flags) = 0;
    /// 140: The calling thread's next match.
    virtual IAudioEffect* AE_CALL FindNextEffect(TEffectID id, uint32_t flags) = 0;
    /// 141: Exchanges a member, also during play, and answers the new one.
    virtual IAudioEffect* AE_CALL ReplaceEffect(IAudioEffect* member, IAudioEffect* replacement, bool release,
                                                bool defer) = 0;
    /// 142: The same with a new effect.
    virtual IAudioEffect* AE_CALL ReplaceEffectByID(IAudioEffect* member, TEffectID id, bool release, bool defer) = 0;
    /// 143: The same by position.
    virtual IAudioEffect* AE_CALL ReplaceEffectAt(int index, TEffectID id, bool release, bool defer) = 0;
    /// 144: Lets two members change places.
    virtual int AE_CALL SwapEffects(IAudioEffect* first, IAudioEffect* second) = 0;
    /// 145: Sorts the members by the order table.
    virtual int AE_CALL ApplyOrderTable(IAudioEffect* restChain, bool moveRest) = 0;
    /// 146: Stores the order that members keep.
    virtual int AE_CALL SetOrderTable(const TEffectID* ids, int count) = 0;
    /// 147: Negative when the effect is not ready to work.
    virtual int AE_CALL Validate() = 0;

    // Companions: a copy that stands in for an effect and can give it its place back.

    /// 148: Whether this effect is such a substitute.
    virtual bool AE_CALL HasCompanions() = 0;
    /// 149: `Duplicate` of the effect it stands in for; null for none.
    virtual IAudioEffect* AE_CALL GetCompanionInstance(uint32_t flags) = 0;
    /// 150: Puts a substitute in this effect's place in a chain, and answers it.
    virtual IAudioEffect* AE_CALL AddCompanion(IAudioEffect* chain, bool temporary) = 0;
    /// 151: The same for a caller's variable.
    virtual IAudioEffect* AE_CALL AddCompanionRecord(IAudioEffect** place, bool temporary) = 0;
    /// 152: The substitute stays for good and lets go of the effect it replaced.
    virtual int AE_CALL RemoveCompanions(int reserved) = 0;
    /// 153: Puts the replaced effect back, answers it, and releases the substitute.
    virtual IAudioEffect* AE_CALL ReleaseCompanions(IAudioEffect** place) = 0;
    /// 154: The replaced effect, with a reference; null for none.
    virtual IAudioEffect* AE_CALL GetReplacedEffect() = 0;

    // Format and latency.

    /// 155: Takes over flags, block lengths, context and layout. Always answers -2.
    virtual int AE_CALL UpdateFormat(const TAudioFormat* format, int reserved = 1, bool quiet = false) = 0;
    /// 156: Determines the latency, members included, and answers it in frames.
    virtual int AE_CALL UpdateLatency(bool force) = 0;
    /// 157: Determines the most frames that the data buffers must hold back.
    virtual int AE_CALL UpdateLatencyBound() = 0;
    /// 158: The latency in bytes of the data-buffer layout.
    virtual int AE_CALL GetLatencyBytes(bool withoutExtra, bool withoutPost) = 0;
    /// 159: A command whose meaning is the effect's.
    virtual int AE_CALL Command(int command, void* data) = 0;

    // The way to the host's automation.

    /// 160: The chain upstream that a host source of that type feeds; null for none.
    virtual IAudioEffect* AE_CALL GetSourceChain(int sourceType) = 0;
    /// 161: The same, for questions to the fill service.
    virtual IAudioEffect* AE_CALL GetFillChain(int sourceType) = 0;
    /// 162: Slot 166 on each such chain.
    virtual void AE_CALL QueryFillServices(int a, int b) = 0;
    /// 163: A chain marks its context for the host.
    virtual void AE_CALL MarkFillContext() = 0;
    /// 164: A chain asks the host for a control's value.
    virtual double AE_CALL GetFillServiceTime(TAutomationQuery* query) = 0;
    /// 165: A chain has the host answer from the items in its context.
    virtual int AE_CALL DeliverToFillService(TAutomationQuery* query) = 0;
    /// 166: A chain passes a question on to the host.
    virtual int AE_CALL QueryFillService(int a, int b) = 0;
    /// 167: A chain switches a host control; answers its id on success.
    virtual int AE_CALL RequestFillService(int controlId, int enable, int extra) = 0;
    /// 168 to 177: False, 0 or nothing.
    virtual bool AE_CALL Reserved168() = 0;
    virtual void AE_CALL Reserved169() = 0;
    virtual bool AE_CALL Reserved170() = 0;
    virtual int AE_CALL Reserved171() = 0;
    virtual int AE_CALL Reserved172() = 0;
    virtual bool AE_CALL Reserved173() = 0;
    virtual bool AE_CALL Reserved174() = 0;
    virtual void AE_CALL Reserved175() = 0;
    virtual bool AE_CALL Reserved176() = 0;
    virtual int AE_CALL Reserved177() = 0;
    /// 178: An inner effect of a wrapper, -1 for the current one; else null.
    virtual IAudioEffect* AE_CALL GetInnerEffect(int index) = 0;

    // Copies.

    /// 179: Copies one parameter buffer, or all for -1.
    virtual int AE_CALL CopyParameterBuffersFrom(IAudioEffect* source, int id, int reserved = 0) = 0;
    /// 180: Writes every parameter buffer into the target's.
    virtual int AE_CALL CopyParameterBuffersTo(IAudioEffect* target, int reserved = 0) = 0;
    /// 181: Takes over the settings of the source, or of its member with this ID. See `CopyFlag`.
    virtual int AE_CALL CopyFrom(IAudioEffect* source, uint32_t flags) = 0;
    /// 182: Adds a reference, or makes a new effect with the same settings. See `DuplicateFlag`.
    virtual IAudioEffect* AE_CALL Duplicate(uint32_t flags) = 0;
    /// 183: The effect that does the work: this one, unless it is virtual.
    virtual IAudioEffect* AE_CALL GetEffect(bool addRef) = 0;
    /// 184: A chain's output channels; else null.
    virtual CAEChannelSet* AE_CALL GetOutputBuffers(bool reset) = 0;
    /// 185: A chain's scratch channels; else null.
    virtual CAEChannelSet* AE_CALL GetWorkBuffers(int channels, int bytes) = 0;

    // Play. Global play fixes the format; local play is one unbroken stream of blocks.

    /// 186: Takes the format over. The effect must be opened.
    virtual int AE_CALL GlobalPlayStart(TAudioFormat* format) = 0;
    /// 187: Stops local and global play.
    virtual int AE_CALL GlobalPlayStop() = 0;
    /// 188: Needs global play, an input layout and a data-buffer layout. See `PlayFlag`.
    virtual int AE_CALL LocalPlayStart(uint32_t flags = 0) = 0;
    /// 189: Removes the source, frees the engine and forgets the layouts.
    virtual int AE_CALL LocalPlayStop() = 0;
    /// 190: A chain hands the layouts along its members.
    virtual int AE_CALL PropagateLayouts(bool wire, TSampleLayout input, TSampleLayout output) = 0;
    /// 191: The layout that the effect gives in place of the wanted one.
    virtual TSampleLayout AE_CALL GetSupportedLayout(TSampleLayout wanted) = 0;
    /// 192: Whether the data buffers hold different amounts.
    virtual bool AE_CALL HasUnevenDataBuffers() = 0;
    /// 193 to 196: The work of a start or stop, done at most once for each. An effect that does not process at the
    /// start catches up on it when it first does.
    virtual int AE_CALL OnGlobalPlayStart() = 0;
    virtual int AE_CALL OnGlobalPlayStop() = 0;
    virtual int AE_CALL OnLocalPlayStart() = 0;
    virtual int AE_CALL OnLocalPlayStop() = 0;
    /// 197: Tells the effect where play goes on.
    virtual int AE_CALL SetPosition(int64_t position) = 0;
    /// 198: Installs the source of the effect's input, with a new fill context.
    virtual int AE_CALL SetAsynchFillFunc(const TFillSource* source, int64_t startFrame, FillCallback callback) = 0;
    /// 199: Installs a chain as the source.
    virtual int AE_CALL ConnectSource(IAudioEffect* source) = 0;
    /// 200: Tells the effect that it is being switched on.
    virtual int AE_CALL SwitchOn(int flag) = 0;
    /// 201: The unread input in a data buffer, in bytes of the input layout.
    virtual int AE_CALL GetBufferedBytes(int index) = 0;

    // Calculation: one thread at a time. A channel set, when given, takes the place of `buffer` and `bytes`.

    /// 202: Takes `requested` bytes of input (negative: all) from the block and writes the output over it. Answers the
    /// block's length, 0 when nothing was calculated, or a failure. Not for `FormatFlag::Pull`.
    virtual int AE_CALL Calc(uint8_t* buffer, int bytes, int requested = -1, const TFillSource* source = nullptr,
                             CAEChannelSet* channels = nullptr, CAEChannelSet* scratch = nullptr) = 0;
    /// 203: Fills the block, in the data-buffer layout, from the effect's own input. Needs local play.
    virtual int AE_CALL CalcAsynch(uint8_t* buffer, int bytes, const TFillSource* source = nullptr,
                                   CAEChannelSet* channels = nullptr) = 0;
    /// 204: Slot 203, first installing the source and starting local play if need be. Needs global play.
    virtual int AE_CALL CalcFromSource(uint8_t* buffer, int bytes, const TFillSource* source, int64_t frame,
                                       TSampleLayout inputLayout, TSampleLayout dataBufferLayout,
                                       FillCallback callback) = 0;
    /// 205: Passes the effect's fill context and the item on to the host's marker source.
    virtual int AE_CALL GetEditorItem(void* item) = 0;
    /// 206: The latency in frames, members included; unless `raw`, 0 while unknown.
    virtual int AE_CALL GetLatency(bool update, bool raw) = 0;
    /// 207: The largest latency in frames, or `kUnknownLatency`.
    virtual int AE_CALL GetMaxLatency() = 0;
    /// 208: As slot 206, without the members.
    virtual int AE_CALL GetOwnLatency(bool raw) = 0;
    /// 209: Asks the effect for its own latency in frames; `info` may be null.
    virtual int AE_CALL QueryLatency(TLatencyInfo* info) = 0;
    /// 210: Forgets the latency; during local play only with `force`.
    virtual int AE_CALL ResetLatency(bool force) = 0;

    // Locks and updates.

    /// 211: Takes the effect's lock, which nests; true when it did. `operation` only names the caller.
    virtual bool AE_CALL Lock(int operation, bool wait = true) = 0;
    /// 212: Leaves it; answers false.
    virtual bool AE_CALL Unlock(int operation) = 0;
    /// 213: The number of references.
    virtual int AE_CALL GetRefCount() = 0;
    /// 214: Waits for about a second at most; 0 when the calculation is still running.
    virtual int AE_CALL WaitWhileCalculating() = 0;
    /// 215: Checks that the members are switched consistently.
    virtual int AE_CALL ValidateSubEffects(bool repair) = 0;
    /// 216: Announces how the effect will be driven and answers its mode.
    virtual int AE_CALL PrepareForHost(const THostSetup* setup) = 0;
    /// 217, 218: -1.
    virtual int AE_CALL Reserved217() = 0;
    virtual int AE_CALL Reserved218() = 0;
    /// 219: Waits for a running calculation; blocks then pass dry until slot 220.
    virtual int AE_CALL BeginUpdate() = 0;
    /// 220: Ends that, whatever slot 219 answered.
    virtual int AE_CALL EndUpdate() = 0;
    /// 221: Offers the effect a change to apply at once. The bits are the effect's own.
    virtual int AE_CALL RequestUpdate(uint32_t maskA, uint32_t maskB) = 0;
    /// 222: Slot 221, then queues the change; outside local play it is applied at once.
    virtual int AE_CALL Update(uint32_t mask) = 0;
    /// 223: The effect applies queued changes.
    virtual int AE_CALL OnUpdate(uint32_t maskA, uint32_t maskB) = 0;

    // The settings block, which begins with a `TSettingsBlock`.

    /// 224: Builds the block, valid until the next one or slot 225.
    virtual uint32_t* AE_CALL GetSettingsBlock(int* words) = 0;
    /// 225: Frees it.
    virtual void AE_CALL FreeSettingsBlock() = 0;
    /// 226: Takes settings over; values only from a block of the same effect.
    virtual int AE_CALL ApplySettingsBlock(const uint32_t* block) = 0;

    // The editor window; for the host's window thread.

    /// 227: Repaints the window; -2 when it is not visible.
    virtual int AE_CALL RepaintDialog() = 0;
    /// 228: Closes the window and answers how many closed. A chain's member with this ID inherits the title.
    virtual int AE_CALL CloseDialog(IAudioEffect* chain) = 0;
    /// 229: Records the window, on request shows it in a frame of the host's, and answers the previous one.
    virtual CWnd* AE_CALL PlaceDialogWindow(CWnd* dialog, CWnd** reference, int kind, bool place) = 0;
    /// 230: Whether the window shows; `mirror` gets `EffectFlag::EditorVisible` to match.
    virtual bool AE_CALL IsDialogVisible(IAudioEffect* mirror = nullptr) = 0;
    /// 231: Sends a value of 0 or above to a visible window that takes values.
    virtual void AE_CALL SendDialogValue(int value) = 0;
    /// 232: Has such a window refresh itself.
    virtual void AE_CALL SendDialogRefresh() = 0;
    /// 233: Moves the other effect's window to this one.
    virtual int AE_CALL TakeOverDialog(IAudioEffect* other) = 0;
    /// 234: Stores the position; when it is unset, the one that the window has.
    virtual int AE_CALL StoreDialogPosition(int x, int y) = 0;
    /// 235: The window, or null.
    virtual CWnd* AE_CALL GetDialogWindow() = 0;
    /// 236: The record of the window.
    virtual TDialogRecord* AE_CALL GetDialogRecord() = 0;
    /// 237: Forgets the window and its position.
    virtual void AE_CALL ResetDialogRecord() = 0;
    /// 238: Stores the position.
    virtual void AE_CALL SetDialogPosition(int x, int y) = 0;
    /// 239: Reads it.
    virtual void AE_CALL GetDialogPosition(int* x, int* y) = 0;
    /// 240: As slot 5.
    virtual bool AE_CALL Reserved240() = 0;
    /// 241: A new panel for the host's rack; null when the effect has none.
    virtual IAudioFXModule* AE_CALL CreateFXModule() = 0;

    // The rest.

    /// 242 to 245: `AE_ERR_NOT_SUPPORTED`.
    virtual int AE_CALL Reserved242() = 0;
    virtual int AE_CALL Reserved243() = 0;
    virtual int AE_CALL Reserved244() = 0;
    virtual int AE_CALL Reserved245() = 0;
    /// 246: An analyser that writes into this effect; null for an unknown kind.
    virtual IAEAnalyse* AE_CALL CreateAnalysis(int kind) = 0;
    /// 247: Frees it.
    virtual void AE_CALL DeleteAnalysis(IAEAnalyse* analysis) = 0;
    /// 248: `kEffectVersion`.
    virtual int AE_CALL GetVersion() = 0;
    /// 249: The byte at the address; 0 when it cannot be read.
    virtual uint8_t AE_CALL ProbePointer(const uint8_t* address) = 0;
    /// 250: Runs one of the framework's inner operations; 0 for an unknown code.
    virtual intptr_t AE_CALL ExtendedCommand(ExtendedCode code, void* object = nullptr, int a = 0, int b = 0, int c = 0,
                                             int d = 0, int e = 0) = 0;

protected:
    ~IAudioEffect() = default;
};
