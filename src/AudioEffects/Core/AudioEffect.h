#pragma once

#include "AudioEffects/Core/Block.h"
#include "AudioEffects/Core/DataBufferList.h"
#include "AudioEffects/Core/EffectParts.h"
#include "AudioEffects/Core/MRList.h"
#include "AudioEffects/Core/ParameterBuffer.h"
#include "AudioEffects/Storage/EffectPresets.h"

#include <memory>
#include <span>
#include <vector>

class CIniSection;
struct TCatalogueEntry;
struct TPresetFile;

/// The base of every effect. An effect adds its parameters in its constructor, ends that with `Reset`, and overrides
/// `CalcBuffer` (or `DoCalc`) and whichever other hooks it needs. IAudioEffect.h has the contracts of the slots; the
/// definitions are in AudioEffect<Topic>.cpp, and those of presets and stored settings in Storage/.
///
/// Two locks: the effect lock (`Lock`) orders changes among each other; the stream (`ClaimStream`), which a calculation
/// holds throughout, guards the data buffers, the fill context and the engine. Flags and values are atomic.
class CAudioEffect : public IAudioEffect
{
public:
    /// `format` may be null for the default block.
    CAudioEffect(uint32_t switchMask, uint32_t effectFlags, const TAudioFormat* format);
    CAudioEffect(const CAudioEffect&) = delete;
    CAudioEffect& operator=(const CAudioEffect&) = delete;
    virtual ~CAudioEffect();

    /// The effect as one of this module's; null for another module's, and for null.
    static CAudioEffect* From(IAudioEffect* effect);

    // Life.
    IAudioEffect* ScalarDeletingDestructor(unsigned flags) override;
    int64_t AE_CALL GetPlayPosition(PlayPosition which) override;
    bool AE_CALL GetRangeFlag() override { return m_latency.rangeFlag; }
    IAudioEffectHost* AE_CALL GetHost() override { return m_host; }
    void AE_CALL SetHost(IAudioEffectHost* host) override;
    bool AE_CALL Reserved5() override { return true; }
    int AE_CALL GetMaxChannels() override { return CAEChannelSet::kMaxChannels; }
    int AE_CALL Release(bool force = false) override;
    uint32_t AE_CALL Reset() override;
    void AE_CALL ResetParameters() override;
    void AE_CALL ResetParameterBuffers() override;
    CAsynchFillContext* AE_CALL GetFillContext() override { return m_input.context; }
    int AE_CALL GetBusyCount() override { return m_updates.busyCount; }
    int AE_CALL GetExclusiveCount() override { return m_updates.exclusiveCount; }

    // Switches.
    bool AE_CALL SetEnabled(bool on, bool self = false, bool automatic = false) override;
    bool AE_CALL RestoreEnabled() override;
    bool AE_CALL IsEnabled(bool members = true) override;
    bool AE_CALL SetBypassed(bool bypass, bool self = false, bool automatic = false) override;
    bool AE_CALL RestoreBypassed() override;
    bool AE_CALL IsBypassed(bool members = true) override;

    // Identity and format.
    const char* AE_CALL GetEffectName() override;
    const char* AE_CALL GetLocalizedName() override;
    bool AE_CALL GetDisplayName(char* name, int size, int group) override;
    TEffectID AE_CALL GetEffectID(int reserved = 0) override;
    void AE_CALL SetEffectID(TEffectID id, int reserved) override;
    EffectType AE_CALL GetEffectType() override { return EffectType::Plain; }
    TAudioFormat* AE_CALL GetFormat() override { return &m_format; }
    int AE_CALL GetContextKind() override { return m_format.contextKind; }
    int AE_CALL GetDataBufferCount() override { return m_format.dataBufferCount; }
    bool AE_CALL CheckSampleFormat(uint32_t flags, bool asGiven) override;
    IAudioEffectHost* AE_CALL SetFormat(const TAudioFormat* format) override;
    void AE_CALL CopyDataBufferOption(const TAudioFormat* format) override;
    void AE_CALL SetDataBufferCount(int count) override { m_format.dataBufferCount = count; }
    IAudioEffect* AE_CALL GetRealEffect() override { return nullptr; }
    int AE_CALL AsynchFill(CAsynchFillContext*) override { return AE_OK; }

    // Value parameters.
    int AE_CALL GetParameterCount(TEffectID effectId = 0, int instance = 0) override;
    const char* AE_CALL GetParameterNameByID(int id, TEffectID effectId = 0, int instance = 0) override;
    const char* AE_CALL GetParameterName(int index, TEffectID effectId = 0, int instance = 0) override;
    bool AE_CALL GetParameterRangeByID(int id, float* minimum, float* maximum, float* defaultValue,
                                       TEffectID effectId = 0, int instance = 0) override;
    bool AE_CALL GetParameterRange(int index, float* minimum, float* maximum, float* defaultValue,
                                   TEffectID effectId = 0, int instance = 0) override;
    double AE_CALL GetParameterValueByID(int id, TAutomationQuery* query = nullptr, TEffectID effectId = 0,
                                         int instance = 0) override;
    double AE_CALL GetParameterValue(int index, TAutomationQuery* query = nullptr, TEffectID effectId = 0,
                                     int instance = 0) override;
    int AE_CALL GetParameterID(int index) override;
    int AE_CALL RemoveParameter(int id) override;
    bool AE_CALL HasParameterFlagsByID(int id, uint32_t flags) override;
    bool AE_CALL HasParameterFlags(int index, uint32_t flags) override;
    void AE_CALL SetParameterValueByID(int id, float value, bool notify, bool clamp = false, TEffectID effectId = 0,
                                       int instance = 0) override;
    void AE_CALL SetParameterValue(int index, float value, bool notify, bool clamp = false, TEffectID effectId = 0,
                                   int instance = 0) override;
    bool AE_CALL OnSettingsTransfer(bool) override { return true; }
    int AE_CALL OnParameterChanged(int) override { return 1; }

    // Parameter buffers.
    int AE_CALL GetParameterBufferSize(int id) override;
    int AE_CALL GetParameterBufferLength(int id) override;
    int AE_CALL GrowParameterBuffer(int id, int bytes) override;
    int AE_CALL SetParameterBufferText(const char* text, int id, bool pending) override;
    void AE_CALL GetParameterBufferText(char* text, int id, int size) override;
    void AE_CALL BeginParameterBufferIteration() override;
    void AE_CALL EndParameterBufferIteration() override;
    void* AE_CALL GetParameterBufferData(int id, int* bytes, int minBytes = 0, int* foundId = nullptr,
                                         char* name = nullptr, int nameSize = 0) override;
    int AE_CALL ReleaseParameterBuffer(int id) override;
    int AE_CALL SetParameterBufferData(int id, const void* data, int bytes, bool resize) override;
    int AE_CALL SetParameterBufferDataAt(int id, const void* data, int bytes, int index, int elementSize, bool resize,
                                         bool pending) override;
    bool AE_CALL HasParameterBufferFlags(int id, uint32_t flags) override;
    void* AE_CALL LockMemoryBlock(bool tryOnly) override;
    bool AE_CALL ResetMemoryBlock() override;
    void AE_CALL UnlockMemoryBlock(void* data) override;

    // Levels.
    int* AE_CALL SetLevel(int index, float value) override;
    float AE_CALL GetLevel(int index) override;
    bool AE_CALL GetLevelRange(int index, float* minimum, float* maximum, float* middle) override;
    int AE_CALL NotifyParameterCodeMinus2() override { return OnParameterChanged(-2); }
    int AE_CALL NotifyParameterCodeMinus3() override { return OnParameterChanged(-3); }

    // Presets.
    float AE_CALL SetPresetTolerance(float tolerance) override;
    int AE_CALL GetPresetCount(int list) override;
    int AE_CALL GetCurrentPresetIndex(int list) override;
    const char* AE_CALL GetFirstPresetName(uint8_t* flagB, int list) override;
    const char* AE_CALL GetNextPresetName(uint8_t* flagA, uint8_t* flagB, int list) override;
    const char* AE_CALL GetPresetName(int index, int list) override;
    const char* AE_CALL GetCurrentPresetName(int* index, int list) override;
    const char* AE_CALL GetFirstPresetDisplayName(uint8_t* flagB, int list) override;
    const char* AE_CALL GetNextPresetDisplayName(uint8_t* flagA, uint8_t* flagB, int list) override;
    const char* AE_CALL GetPresetDisplayName(int index, int list) override;
    const char* AE_CALL GetCurrentPresetDisplayName(int* index, int list) override;
    int AE_CALL FindPresetIgnoringParameters(const int* ids, int count, int list) override;
    int AE_CALL FindPresetByParameters(const int* ids, int count, int list) override;
    bool AE_CALL HasPresetList(int list) override;
    bool AE_CALL PresetExists(int index, int list) override;
    int AE_CALL ApplyPreset(int index, int reserved, int list) override;

    // Properties and state.
    int AE_CALL SetProperty(Property key, int value) override;
    int AE_CALL GetProperty(Property key, int* value) override;
    void AE_CALL SetState(EffectState state) override;
    EffectState AE_CALL GetState() override;
    uint32_t AE_CALL GetStateFlags() override;
    bool AE_CALL CheckState(EffectState state, int level = 0, bool negate = false,
                            const char* context = nullptr) override;
    uint32_t AE_CALL SetStateFlags(uint32_t flags) override;
    uint32_t AE_CALL ClearStateFlags(uint32_t flags) override;
    bool AE_CALL CheckStateFlag(uint32_t flags, int level = 0, bool expectClear = false,
                                const char* context = nullptr) override;
    uint32_t AE_CALL SetSwitchMask(uint32_t mask, bool notify) override;
    uint32_t AE_CALL GetSwitchMask() override { return m_switchMask; }
    uint32_t AE_CALL AddSwitchBits(uint32_t bits, bool notify) override;
    uint32_t AE_CALL RemoveSwitchBits(uint32_t bits, bool notify) override;
    bool AE_CALL HasSwitchBits(uint32_t bits) override { return (m_switchMask & bits) != 0; }
    bool AE_CALL WasChanged(bool clear, bool members = false) override;
    bool AE_CALL WasReset(bool clear) override;
    bool AE_CALL CanProcess() override;
    bool AE_CALL IsActive(uint32_t = 0) override { return true; }
    uint32_t AE_CALL AddEffectFlags(uint32_t flags) override;
    uint32_t AE_CALL ClearEffectFlags(uint32_t flags) override;
    bool AE_CALL TestEffectFlags(uint32_t flags) override { return (m_effectFlags & flags) != 0; }
    uint32_t AE_CALL GetEffectFlags() override { return m_effectFlags; }
    int AE_CALL GetEffectInfo(TEffectInfo* info) override;
    int AE_CALL GetUserValue() override { return m_userValue; }
    void AE_CALL SetUserValue(int value) override { m_userValue = value; }

    // Stored settings.
    int AE_CALL LoadFromRiff(HMMIO file, MMCKINFO* parent, TRiffEffectHeader header, TAudioFormat* format) override;
    int AE_CALL SaveToRiff(HMMIO file, bool pending, uint32_t versionStamp) override;
    bool AE_CALL OnBeforePresetLoad() override { return false; }
    int AE_CALL LoadIniSettings(const char* file, int group, uint32_t reserved) override;
    int AE_CALL SaveIniSettings(const char* file, int group, uint32_t reserved) override;

    // Sizes.
    int AE_CALL GetBlockLength() override;
    bool AE_CALL Reserved117() override { return false; }
    int AE_CALL GetProcessingWeight() override;
    int AE_CALL CreateDataBuffers(int count, int bytes, TSampleLayout layout, bool allocate) override;
    int AE_CALL GetChainWidth() override { return m_chainWidth; }
    void AE_CALL SetChainWidth(int width) override { m_chainWidth = width; }

    // Members of a chain.
    int AE_CALL AddEffect(IAudioEffect*) override { return AE_ERR_NOT_SUPPORTED; }
    int AE_CALL InsertEffectByID(TEffectID, IAudioEffect*, bool, int*, bool) override { return AE_ERR_NOT_SUPPORTED; }
    int AE_CALL InsertEffect(IAudioEffect*, IAudioEffect*, bool, int*, bool) override { return AE_ERR_NOT_SUPPORTED; }
    int AE_CALL RemoveEffect(IAudioEffect*, bool) override { return AE_ERR_NOT_SUPPORTED; }
    int AE_CALL RemoveEffectsByID(const TEffectID*, int, bool) override { return AE_ERR_NOT_SUPPORTED; }
    int AE_CALL RemoveAllEffects(bool) override { return AE_ERR_NOT_SUPPORTED; }
    int AE_CALL PruneEffects(const TEffectID*, int) override { return 0; }
    int AE_CALL PruneInactiveEffects(bool) override { return 0; }
    int AE_CALL GetOrderTable(TEffectID*, int) override { return 0; }
    bool AE_CALL ChangeEffectID(TEffectID) override { return false; }
    int AE_CALL GetPendingDeleteCount() override { return 0; }
    int AE_CALL Reserved133(int) override { return 0; }
    int AE_CALL Reserved134(int) override { return 0; }
    void AE_CALL BeginEffectIteration() override;
    void AE_CALL EndEffectIteration() override;
    int AE_CALL GetEffectCount() override { return 0; }
    IAudioEffect* AE_CALL GetEffectAt(int) override { return nullptr; }
    IAudioEffect* AE_CALL FindEffect(TEffectID id, uint32_t flags) override;
    IAudioEffect* AE_CALL FindNextEffect(TEffectID, uint32_t) override { return nullptr; }
    IAudioEffect* AE_CALL ReplaceEffect(IAudioEffect*, IAudioEffect*, bool, bool) override { return nullptr; }
    IAudioEffect* AE_CALL ReplaceEffectByID(IAudioEffect*, TEffectID, bool, bool) override { return nullptr; }
    IAudioEffect* AE_CALL ReplaceEffectAt(int, TEffectID, bool, bool) override { return nullptr; }
    int AE_CALL SwapEffects(IAudioEffect*, IAudioEffect*) override { return AE_ERR_NOT_SUPPORTED; }
    int AE_CALL ApplyOrderTable(IAudioEffect*, bool) override { return AE_ERR_NOT_SUPPORTED; }
    int AE_CALL SetOrderTable(const TEffectID*, int) override { return AE_ERR_NOT_SUPPORTED; }
    int AE_CALL Validate() override { return OnValidate(); }

    // Companions.
    bool AE_CALL HasCompanions() override { return m_companion != nullptr; }
    IAudioEffect* AE_CALL GetCompanionInstance(uint32_t flags) override;
    IAudioEffect* AE_CALL AddCompanion(IAudioEffect* chain, bool temporary) override;
    IAudioEffect* AE_CALL AddCompanionRecord(IAudioEffect** place, bool temporary) override;
    int AE_CALL RemoveCompanions(int reserved) override;
    IAudioEffect* AE_CALL ReleaseCompanions(IAudioEffect** place) override;
    IAudioEffect* AE_CALL GetReplacedEffect() override;

    // Format and latency.
    int AE_CALL UpdateFormat(const TAudioFormat* format, int reserved = 1, bool quiet = false) override;
    int AE_CALL UpdateLatency(bool force) override;
    int AE_CALL UpdateLatencyBound() override;
    int AE_CALL GetLatencyBytes(bool withoutExtra, bool withoutPost) override;
    int AE_CALL Command(int, void*) override { return AE_ERR_FAILED; }

    // The way to the host's automation.
    IAudioEffect* AE_CALL GetSourceChain(int sourceType) override;
    IAudioEffect* AE_CALL GetFillChain(int sourceType) override;
    void AE_CALL QueryFillServices(int a, int b) override;
    void AE_CALL MarkFillContext() override {}
    double AE_CALL GetFillServiceTime(TAutomationQuery*) override { return 0.0; }
    int AE_CALL DeliverToFillService(TAutomationQuery*) override { return 0; }
    int AE_CALL QueryFillService(int, int) override { return 0; }
    int AE_CALL RequestFillService(int, int, int) override { return AE_ERR_FAILED; }
    bool AE_CALL Reserved168() override { return false; }
    void AE_CALL Reserved169() override {}
    bool AE_CALL Reserved170() override { return false; }
    int AE_CALL Reserved171() override { return 0; }
    int AE_CALL Reserved172() override { return 0; }
    bool AE_CALL Reserved173() override { return false; }
    bool AE_CALL Reserved174() override { return false; }
    void AE_CALL Reserved175() override {}
    bool AE_CALL Reserved176() override { return false; }
    int AE_CALL Reserved177() override { return 0; }
    IAudioEffect* AE_CALL GetInnerEffect(int) override { return nullptr; }

    // Copies.
    int AE_CALL CopyParameterBuffersFrom(IAudioEffect* source, int id, int reserved = 0) override;
    int AE_CALL CopyParameterBuffersTo(IAudioEffect* target, int reserved = 0) override;
    int AE_CALL CopyFrom(IAudioEffect* source, uint32_t flags) override;
    IAudioEffect* AE_CALL Duplicate(uint32_t flags) override;
    IAudioEffect* AE_CALL GetEffect(bool addRef) override;
    CAEChannelSet* AE_CALL GetOutputBuffers(bool) override { return nullptr; }
    CAEChannelSet* AE_CALL GetWorkBuffers(int, int) override { return nullptr; }

    // Play.
    int AE_CALL GlobalPlayStart(TAudioFormat* format) override;
    int AE_CALL GlobalPlayStop() override;
    int AE_CALL LocalPlayStart(uint32_t flags = 0) override;
    int AE_CALL LocalPlayStop() override;
    int AE_CALL PropagateLayouts(bool, TSampleLayout, TSampleLayout) override { return AE_ERR_NOT_SUPPORTED; }
    TSampleLayout AE_CALL GetSupportedLayout(TSampleLayout wanted) override;
    bool AE_CALL HasUnevenDataBuffers() override;
    int AE_CALL OnGlobalPlayStart() override;
    int AE_CALL OnGlobalPlayStop() override;
    int AE_CALL OnLocalPlayStart() override;
    int AE_CALL OnLocalPlayStop() override;
    int AE_CALL SetPosition(int64_t position) override { return DoSetPosition(position); }
    int AE_CALL SetAsynchFillFunc(const TFillSource* source, int64_t startFrame, FillCallback callback) override;
    int AE_CALL ConnectSource(IAudioEffect* source) override;
    int AE_CALL SwitchOn(int flag) override { return DoSwitchOn(flag); }
    int AE_CALL GetBufferedBytes(int index) override;

    // Calculation.
    int AE_CALL Calc(uint8_t* buffer, int bytes, int requested = -1, const TFillSource* source = nullptr,
                     CAEChannelSet* channels = nullptr, CAEChannelSet* scratch = nullptr) override;
    int AE_CALL CalcAsynch(uint8_t* buffer, int bytes, const TFillSource* source = nullptr,
                           CAEChannelSet* channels = nullptr) override;
    int AE_CALL CalcFromSource(uint8_t* buffer, int bytes, const TFillSource* source, int64_t frame,
                               TSampleLayout inputLayout, TSampleLayout dataBufferLayout,
                               FillCallback callback) override;
    int AE_CALL GetEditorItem(void* item) override;
    int AE_CALL GetLatency(bool update, bool raw) override;
    int AE_CALL GetMaxLatency() override { return m_latency.maxFrames; }
    int AE_CALL GetOwnLatency(bool raw) override;
    int AE_CALL QueryLatency(TLatencyInfo* info) override;
    int AE_CALL ResetLatency(bool force) override;

    // Locks and updates.
    bool AE_CALL Lock(int operation, bool wait = true) override;
    bool AE_CALL Unlock(int operation) override;
    int AE_CALL GetRefCount() override { return m_refCount; }
    int AE_CALL WaitWhileCalculating() override;
    int AE_CALL ValidateSubEffects(bool) override { return AE_OK; }
    int AE_CALL PrepareForHost(const THostSetup* setup) override;
    int AE_CALL Reserved217() override { return AE_ERR_FAILED; }
    int AE_CALL Reserved218() override { return AE_ERR_FAILED; }
    int AE_CALL BeginUpdate() override;
    int AE_CALL EndUpdate() override;
    int AE_CALL RequestUpdate(uint32_t maskA, uint32_t maskB) override;
    int AE_CALL Update(uint32_t mask) override;
    int AE_CALL OnUpdate(uint32_t, uint32_t) override { return AE_NOT_HANDLED; }

    // The settings block.
    uint32_t* AE_CALL GetSettingsBlock(int* words) override;
    void AE_CALL FreeSettingsBlock() override;
    int AE_CALL ApplySettingsBlock(const uint32_t* block) override;

    // The editor window.
    int AE_CALL RepaintDialog() override;
    int AE_CALL CloseDialog(IAudioEffect* chain) override;
    CWnd* AE_CALL PlaceDialogWindow(CWnd* dialog, CWnd** reference, int kind, bool place) override;
    bool AE_CALL IsDialogVisible(IAudioEffect* mirror = nullptr) override;
    void AE_CALL SendDialogValue(int value) override;
    void AE_CALL SendDialogRefresh() override;
    int AE_CALL TakeOverDialog(IAudioEffect* other) override;
    int AE_CALL StoreDialogPosition(int x, int y) override;
    CWnd* AE_CALL GetDialogWindow() override { return m_dialog.dialog; }
    TDialogRecord* AE_CALL GetDialogRecord() override { return &m_dialog; }
    void AE_CALL ResetDialogRecord() override { m_dialog = {}; }
    void AE_CALL SetDialogPosition(int x, int y) override;
    void AE_CALL GetDialogPosition(int* x, int* y) override;
    bool AE_CALL Reserved240() override { return Reserved5(); }
    IAudioFXModule* AE_CALL CreateFXModule() override { return nullptr; }

    // The rest.
    int AE_CALL Reserved242() override { return AE_ERR_NOT_SUPPORTED; }
    int AE_CALL Reserved243() override { return AE_ERR_NOT_SUPPORTED; }
    int AE_CALL Reserved244() override { return AE_ERR_NOT_SUPPORTED; }
    int AE_CALL Reserved245() override { return AE_ERR_NOT_SUPPORTED; }
    IAEAnalyse* AE_CALL CreateAnalysis(int kind) override;
    void AE_CALL DeleteAnalysis(IAEAnalyse* analysis) override;
    int AE_CALL GetVersion() override { return kEffectVersion; }
    uint8_t AE_CALL ProbePointer(const uint8_t* address) override;
    intptr_t AE_CALL ExtendedCommand(ExtendedCode code, void* object = nullptr, int a = 0, int b = 0, int c = 0,
                                     int d = 0, int e = 0) override;

    // From here on: what the module's own code may use beyond the slots.

    virtual size_t GetObjectSize() const { return sizeof(CAudioEffect); }
    /// Whether any of the `StateFlag` bits is set.
    bool HasState(uint32_t flags) const { return (m_stateWord & flags) != 0; }
    int GetSampleRate() const { return m_sampleRate; }

    // The host's thread policy; false or 0 without a host.
    int HostGetThreadSlot() const;
    bool HostMayLock(int slot) const;
    bool HostTestThreadSlotA(int slot) const;
    bool HostTestThreadSlotB(int slot) const;
    bool HostTestThreadSlotC(int slot) const;

    /// Adds a value parameter. Answers a status.
    int AddParameter(const TParameterSpec& spec);
    /// For constructors: throws when memory runs out, so that the factory makes no effect.
    void AddParameters(std::span<const TParameterSpec> specs);
    /// The effect's own value parameter; null when there is none.
    CAudioParameterValue* ParameterAt(int index) const;
    CAudioParameterValue* FindParameter(int id) const { return ParameterAt(IndexOfParameter(id)); }
    /// The stored value of an own parameter, 0 for an unknown id, and whether it counts as a flag that is set.
    float Value(int id) const;
    bool IsFlagSet(int id) const { return Value(id) > 0.5f; }
    int GetParameterIDAt(int index) const { return m_parameters[index]->GetID(); }
    /// True when the id exists, whether or not the range was accepted.
    bool SetParameterRangeByID(int id, float minimum, float maximum, float defaultValue);
    bool SetParameterRange(int index, float minimum, float maximum, float defaultValue);
    /// The host's control that automates a parameter; 0 for an unknown id.
    int GetParameterLink(int id) const;
    void SetParameterLink(int id, int controlId);
    /// A value with its range mapped onto 0 to 2^31. The setter answers the value.
    uint32_t GetScaledParameterValue(int id);
    float SetScaledParameterValue(int id, uint32_t scaled);

    /// The host's answer to an automation query; 0 without a chain upstream that the host feeds.
    double GetAutomationValue(TAutomationQuery* query);
    /// Switches a control of the host's, or with a negative id every linked one, through the chain of a `SourceType`.
    /// True when the host did.
    bool EnableModuleControl(int id, int enable, int component, int extra);

    /// Add a parameter buffer; `AE_ALREADY_EXISTS` when its id is taken.
    int AddParameterBuffer(std::unique_ptr<CAudioParameterBuffer> buffer);
    int AddFloatParameterBuffer(const TBufferSpec& spec);
    int AddShortParameterBuffer(const TBufferSpec& spec);
    int AddByteParameterBuffer(const TBufferSpec& spec);
    /// The buffer of an id or a `BufferCursor`, or null. It lives as long as the effect.
    CAudioParameterBuffer* FindParameterBuffer(int id);
    /// Step through the buffers inside a `CBufferIteration`.
    CAudioParameterBuffer* FirstParameterBuffer() { return m_parameterBuffers.GetFirst(); }
    CAudioParameterBuffer* NextParameterBuffer() { return m_parameterBuffers.GetNext(); }

    /// Takes the presets and ranges of the files in the host's data folder whose extension is `code` (null for the
    /// effect's own) and that suit the `FactoryMode`. `AE_ERR_MISSING` when there are none.
    int LoadPresetFolder(const char* code, bool rangesOnly, int mode, int list);
    /// These answer a status. `InsertPreset` puts the preset behind the one at `position`, or behind the last; the
    /// `ByOrder` forms give the values the ids 0, 1, 2 and so on.
    int AddPreset(const char* name, std::span<const TPresetValue> values, int list);
    int AddPresetByOrder(const char* name, std::span<const float> values, int list);
    int InsertPreset(int position, const char* name, std::span<const TPresetValue> values, int list);
    int InsertPresetByOrder(int position, const char* name, std::span<const float> values, int list);
    /// Null beyond the end; a negative index gives the first.
    const AudioEffectPreset* GetPreset(int index, int list);
    /// The first preset that equals the current values, and its index; null and -1 for none.
    const AudioEffectPreset* FindMatchingPresetElement(int* index, int list);
    /// Of one list, or of `kAllPresetLists`.
    void DeleteAllPresets(int list);

    /// `LoadFromRiff` for a record that lies inside `depth` others.
    bool LoadRecord(HMMIO file, const MMCKINFO& record, const TRiffEffectHeader& header, const TAudioFormat* format,
                    int depth);

    /// Answer `AE_QUEUED`, or 0 for empty masks.
    int AddPendingChanges(uint32_t maskA, uint32_t maskB);
    int AddPendingChangesA(uint32_t maskA) { return AddPendingChanges(maskA, 0); }
    TChangeMasks TakePendingChanges(bool clear);
    /// Hands the queued changes to `OnUpdate`; when that fails they stay queued.
    int ApplyPendingChanges();
    /// `Update` for mask A; an effect that is not prepared has nothing to change.
    int RequestConfigurationUpdate(uint32_t maskA);
    /// Waits, for a second at most, until no block is being calculated. `options` are `UpdateOption` bits.
    int EnterExclusive(uint32_t& options);
    int LeaveExclusive(uint32_t& options);

    /// Makes the effect's engine ready: `AE_PREPARED` or `AE_ERR_NOT_READY`.
    int Prepare();
    /// Frees the engine. This and the next need the stream; both answer a status.
    int Unprepare();
    int RemoveInputSource();

    /// Fills the block, in the output layout, with the effect's own input, or with silence when that fails.
    int FillInput(uint8_t* buffer, int bytes, CAEChannelSet* channels = nullptr);
    /// The next `bytes` bytes of input in one piece, valid until the next read; null when there are not that many.
    /// With `channels` the pieces of all data buffers go there instead. `rewind` starts at the oldest input kept.
    uint8_t* ReadInput(int bytes, bool rewind = false, CAEChannelSet* channels = nullptr);
    /// Gives the last piece back, from `position` on.
    int UnreadInput(const uint8_t* position, int bytes);
    /// Room for `bytes` bytes of input that the effect took and did not use, for the next reads to bring again. Null
    /// when its input does not come in one data buffer, or for lack of memory.
    uint8_t* BeginReturnedInput(int bytes);
    /// The bytes of input that reads can bring before they need the source.
    int GetUnreadBytes();
    /// The frame of the input that the next read brings, counted from the start of play: what the source delivered,
    /// less what waits unread in the data buffers, input given back included.
    int64_t NextInputFrame();
    /// The frames that were taken from the source and are still unread, apart from those handed back to the effect.
    int GetLatencyFrames();
    /// Whether any input is still unread, that handed back included: the effect must play it before it may go dry.
    bool HoldsInput() const;
    /// Whether the effect, its local start undone without a stop of its stream, as a wind-down of its chain leaves it,
    /// kept what it read ahead for its next block to go on with: a block that passes it dry must first give that back.
    virtual bool KeepsReadAheadForNextBlock() { return false; }

    /// Stores, and answers, further latency in bytes.
    int SetExtraLatency(int bytes);
    int GetExtraLatency() const { return m_latency.extraBytes; }
    int GetMaxLatencyBytes(bool withoutExtra) const;
    /// Describes the blocks of a format, or of the effect's own for null. Answers a status.
    int BuildLatencyQuery(TLatencyQuery& query, TAudioFormat* format = nullptr);

    /// Makes `count` data buffers of `capacity` bytes, allocated at once or on first use. Answers their number.
    int SetupDataBuffers(int count, int capacity, bool allocate);
    void FreeDataBuffers() { m_dataBuffers.Resize(0); }
    int GetDataBufferListCount() const { return m_dataBuffers.Count(); }
    void EmptyDataBuffers();
    /// Makes the input that the data buffers still keep readable again. Answers -2.
    int RewindDataBuffers();

    // Defined in Extras/.

    /// Adds one of the `CommonParameter` values. Answers a status.
    int AddCommonParameter(int id, uint32_t flags);
    /// Whether the format class is `FormatFlag::Buffered`.
    bool IsFloatClassFormat();
    /// Whether any effect that a search for the ID finds can process.
    bool AnyMemberCanProcess(TEffectID id);
    /// Appends a block to the data buffers of a class that is not pulled.
    int WriteDataBuffers(uint8_t* buffer, int bytes, CAEChannelSet* channels);
    /// `CAEDataBuffer::GetPosition` of the first data buffer; 0 without one.
    int GetDataBufferPosition();
    /// Makes every data buffer hold its newest `bytes` bytes, behind zeros if need be. Answers how many zeros that
    /// took; -1 when the buffers differ in that.
    int FitDataBuffersToLatency(int bytes);
    /// Answers `AE_ERR_MISSING`.
    int QuerySourceInfo();
    /// The first preset behind index `after` that sets the parameter to 1; -1 for none.
    int FindPresetWithValueOne(int list, int id, int after);

protected:
    // Hooks. A negative answer is a failure.

    /// Adds the effect's parameters; its own constructor calls it.
    virtual int InitParameters() { return AE_OK; }
    /// Inside `Reset`, between blocks, once the parameters have their defaults.
    virtual void OnReset() {}
    /// Before another value is stored, on the thread that sets it. The answer is not used.
    virtual int OnBeforeParameterChange(int /*id*/, float /*value*/) { return AE_NOT_HANDLED; }
    virtual int DoSwitchOn(int /*flag*/) { return AE_NOT_HANDLED; }
    /// The effect's share of a start or stop. A start may come as late as the first block that is processed, and a
    /// failure refuses it; `DoLocalPlayStart` runs again when a buffered stream restarts.
    virtual int DoGlobalPlayStart() { return AE_OK; }
    virtual int DoGlobalPlayStop() { return AE_OK; }
    virtual int DoLocalPlayStart() { return AE_OK; }
    virtual int DoLocalPlayStop() { return AE_OK; }
    /// Whether a switch off on this thread leaves the stop of the effect's local play to its next block, where the
    /// path that holds it takes over what it held before it plays: one that another thread stopped meanwhile would
    /// find it stopped within that block, with nothing to fade from.
    virtual bool LeavesStopToNextBlock() { return false; }
    /// The effect's own part of `OnGlobalPlayStop` and `OnLocalPlayStop`, which leaves its members alone.
    int StopOwnGlobalPlay();
    int StopOwnLocalPlay();
    /// Whether a block is being calculated, and the stream is held for it.
    bool CalculatesBlock() const { return m_calculating; }
    /// Whether the calling thread is the one that calculates the block, inside it.
    bool CalculatesHere();
    virtual int DoSetPosition(int64_t /*position*/) { return AE_NOT_HANDLED; }
    /// Make and free the engine, while blocks pass dry.
    virtual int OnPrepare() { return AE_NOT_HANDLED; }
    virtual int OnUnprepare() { return AE_NOT_HANDLED; }
    /// Before every preparation and update; a failure says that the effect is not ready for it.
    virtual int OnValidate() { return AE_NOT_HANDLED; }
    virtual int OnExtendedCommand10() { return AE_NOT_HANDLED; }
    /// Around each pull from the source while the effect is switched on.
    virtual void OnBeforeInputFill() {}
    virtual void OnAfterInputFill() {}
    /// Answers the latency in frames, and may fill in the query's answers.
    virtual int OnGetLatency(TLatencyQuery& query);
    /// Calculates `bytes` bytes in the output layout. The base fills the block with input and runs `DoCalc`.
    virtual int CalcBuffer(uint8_t* buffer, int bytes, TCalcInfo& info, CAEChannelSet* channels);
    /// Processes a block of input in place.
    virtual int DoCalc(uint8_t* /*buffer*/, int /*bytes*/, CAEChannelSet* /*channels*/) { return AE_OK; }
    /// As a block begins, before the work of a start is caught up: the last chance to change the output layout before
    /// the block is calculated in it, and the first to carry out what was left for the block to do.
    virtual void OnBeforeBlock() {}
    /// Sees a block that passed dry, in the effect's own layout, before it is widened to the caller's.
    virtual void OnDryBlock(std::span<uint8_t> /*block*/) {}
    /// As a block that passes dry begins, before it reads the input, when the effect kept what it read ahead for it.
    virtual void OnDryPassUnstarted() {}
    /// How the host is to drive the effect; 1 and 2 make it a compound.
    virtual int GetHostMode(const THostSetup* /*setup*/) { return AE_ERR_FAILED; }
    /// Applies a change at once, inside the exclusive section, or answers `AE_QUEUED`.
    virtual int OnUpdateNow(TChangeMasks /*changes*/, uint32_t& /*options*/) { return AE_NOT_HANDLED; }
    /// Whether a change may be applied at once although the host does not allow it for the calculating thread.
    virtual bool CanUpdateNow(TChangeMasks /*changes*/) { return false; }
    /// Blocks of settings that are no parameters, numbered from 0; empty after the last.
    virtual std::span<const uint8_t> GetUserData(int /*index*/) { return {}; }
    virtual int SetUserData(std::span<const uint8_t> data, int id);
    /// What a chain does differently in its RIFF record. The base knows no members.
    virtual void CompleteRiffHeader(TRiffEffectHeader& header);
    virtual bool WriteMemberRecords(HMMIO /*file*/, bool /*pending*/, uint32_t /*versionStamp*/) { return true; }
    virtual void ReadMemberRecord(HMMIO /*file*/, const MMCKINFO& /*record*/, const TAudioFormat* /*format*/,
                                  int /*depth*/)
    {
    }
    /// A new effect of this one's ID, for `Duplicate`. The base asks the factory.
    virtual IAudioEffect* CreateInstance(TAudioFormat& format, uint32_t createFlags);

    /// Whether a block calculation can use these arguments. Answers a status.
    int CheckCalcArguments(const uint8_t* buffer, int bytes, const CAEChannelSet* channels);
    /// Checks the arguments and fills the block with input.
    int PrepareCalcBuffer(uint8_t* buffer, int bytes, CAEChannelSet* channels);
    /// The output layout that goes with an input layout. For `Layout::Unset` it is that of the own input, and is
    /// stored.
    TSampleLayout UpdateOutputLayout(TSampleLayout input);
    void StoreHost(IAudioEffectHost* host) { m_host = host; }
    bool FoldsToMono(const TAudioFormat& format) const;
    bool IsFormatClass(uint32_t classes) const { return (m_format.flags & classes) != 0; }

    using CStreamClaim = std::unique_lock<CCriticalSection>;
    /// Keeps calculations out for as long as the claim lives. It is false when one is running on this thread, or on
    /// another and did not end in time. Where possible, claim before taking the effect lock.
    CStreamClaim ClaimStream(int milliseconds = 1000);

    // The host's frame around the editor window.
    HWND GetHostFrame(bool create);
    void CloseHostFrame();
    void ShowHostFrame();
    void AttachDialogToHostFrame(CWnd* dialog);

    TAudioFormat m_format;
    TLayouts m_layouts;
    TPlayPositions m_positions;
    TInputSource m_input;
    TLatency m_latency;
    CDataBufferList m_dataBuffers;
    CMRList<CAudioParameterBuffer> m_parameterBuffers;
    TEffectPresets m_presets;
    TDialogRecord m_dialog;
    TEffectID m_effectId = EffectId::Placeholder;
    CBuffer<uint32_t> m_settingsBlock;

private:
    struct TSwitchKind;
    struct TBlockSplit;

    bool StopForRelease();
    CStreamClaim EnterStream();
    uint32_t ChangeEffectFlags(uint32_t flags, bool add);

    int AppendParameter(const TParameterSpec& spec);
    int IndexOfParameter(int id) const;
    void UpdateMeters();
    void CheckLatencyAfterUpdate(int framesBefore);

    bool SetSwitch(const TSwitchKind& kind, bool set, bool automatic);
    void FollowSwitch(uint32_t mask, bool leavesBypass);
    void CatchUpOnPlay(IAudioEffect& worker, bool leavesBypass, bool idle);

    int TakeOverFormat(TAudioFormat& format);
    int CreateBuffersAtStart();
    int StartStream(uint32_t flags);
    /// Whether the layouts suit a stream; `AE_ERR_MISSING` when pushed input cannot be widened to the output.
    int CheckLayouts();
    void ResetPositions();
    void EndPreparationStep();

    void ReleaseFillContext();
    int AcquireFillContext();
    const TFillSource* GetSourceDescriptor() const;
    IAudioEffect* FindSourceChain(int sourceType, IAudioEffect* (AE_CALL IAudioEffect::*askSource)(int));
    int FetchInput(const TBlock& block);
    int FillInputAsync(uint8_t* buffer, int bytes);
    int CallSource(CAsynchFillContext& context);
    int ReadDataBuffers(const TBlock& block);
    int PullIntoDataBuffer(int index, int bytes, int expectedBytes);
    int TopUpDataBuffer(int index, int bytes);
    void AttachHostMarkers(CAEDataBuffer& dataBuffer, const uint8_t* position);
    void PassMarkersToHost(const CAEDataBuffer& dataBuffer, const uint8_t* position);

    void TakeRestartRequests();
    int CalcByClass(const TBlock& block, int requested, CAEChannelSet* scratch);
    int CalcBuffered(const TBlock& block, int requested, CAEChannelSet* scratch);
    int CalcInPlace(const TBlock& block, int requested);
    int CalcCollected(const TBlock& block, int requested);
    void RestartStream();
    TBlockSplit SplitBlock(int bytes);
    int AppendToDataBuffers(const TBlock& block, int bytes);
    int CalcBehind(const TBlock& block, int skipBytes, int dryBytes, CAEChannelSet* scratch);
    int RunDoCalc(uint8_t* buffer, int bytes, CAEChannelSet* channels);

    /// The bytes of one frame of the caller's blocks; 0 while their layout is unknown.
    int CallersFrameBytes() const;
    int CheckReadyToCalculate();
    int CalcClaimed(const TBlock& block);
    int CalcOrPass(const TBlock& block, bool process);
    int ProcessBlock(const TBlock& block, int inputBytes);
    int SettleDataBuffer(int index, const TCalcInfo& info, int status);
    /// Passes `inputBytes` of input, in the effect's own layout, and counts `countedBytes` as consumed.
    int PassDry(const TBlock& block, int inputBytes, int countedBytes);
    int MeterBlock(const TBlock& block) const;

    IAudioEffect* MakeDuplicate(uint32_t flags);
    void CopyToInstance(IAudioEffect& instance, uint32_t flags);
    void CopySettings(IAudioEffect& source, uint32_t flags, bool mayResizeBuffers);
    IAudioEffect* InstallCompanion(const TCompanionRecord& record);
    std::unique_ptr<TCompanionRecord> TakeCompanionRecord(int operation);
    void ReleaseCompanionRecord(std::unique_ptr<TCompanionRecord> record);

    int ApplySettingsPairs(std::span<const uint32_t> words);
    void ShowDialogInFrame(CWnd& dialog);
    void DestroyDialog();

    const char* MakePresetDisplayName(int displayIndex, const char* name, int list);
    void LoadIniPreset(const TPresetFile& file, TCatalogueEntry& entry, int list);

    bool WriteAllParameters(HMMIO file, bool pending);
    bool WriteParameterChunk(HMMIO file, int index);
    bool ReadParameterChunk(HMMIO file, uint32_t chunkSize);
    bool ReadUserChunk(HMMIO file, const MMCKINFO& list);

    bool SaveToIni(const CIniSection& section);
    bool WriteParameterToIni(const CIniSection& section, int index);
    bool LoadFromIni(const CIniSection& section);
    void ReadParameterFromIni(const CIniSection& section, int index);

    std::atomic<int> m_refCount = 1;
    std::atomic<uint32_t> m_stateWord = static_cast<uint32_t>(EffectState::Opened) | StateFlag::Default;
    std::atomic<uint32_t> m_switchMask;
    std::atomic<uint32_t> m_effectFlags;
    IAudioEffectHost* m_host;
    int m_sampleRate;
    int m_userValue = 0;
    int m_chainWidth = 0;

    CCriticalSection m_lock;
    CCriticalSection m_streamLock;
    std::atomic<bool> m_calculating = false; ///< Changes only while the stream is held.
    TUpdateState m_updates;

    std::vector<std::unique_ptr<CAudioParameterValue>> m_parameters;
    std::vector<std::unique_ptr<CAudioParameterBuffer>> m_ownedBuffers; ///< What `m_parameterBuffers` lists.
    std::atomic<int> m_memoryBlockLocks = 0;
    TMeters m_meters;

    std::unique_ptr<TCompanionRecord> m_companion;
    int m_levelCell = -1;
    char m_localizedName[kLocalizedNameSize] = {};
};

/// How many holds on effect locks there are in the whole module.
int GetEffectLockCount();

/// The name of a state or of a single state flag.
const char* EffectStateName(uint32_t value);
