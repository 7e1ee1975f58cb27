#pragma once

/// The services that `IAudioEffectHost::GetInterface` hands out. Any of them may be absent; the module then skips the
/// step that needed it. The number before each contract is the slot.

#include <TempoPitch/IAudioEffectHost.h>
#include <TempoPitch/ListHead.h>
#include <TempoPitch/SourceDesc.h>

struct CAsynchFillContext;
struct TAEMarker;
struct TAutomationQuery;

enum HostSettingsGroup : int
{
    HOST_SETTINGS_GROUP_DIALOG_STATE = 5,
    HOST_SETTINGS_GROUP_GLOBAL_OPTIONS = 6,
};

// The bits of the dialog state: a modal box of the module is open.
inline constexpr uint32_t HOST_STATE_MESSAGE_BOX_OPEN = 0x1000000;
inline constexpr uint32_t HOST_STATE_TWO_BUTTON_BOX_OPEN = 0x2000000;
inline constexpr uint32_t HOST_STATE_THREE_BUTTON_BOX_OPEN = 0x4000000;

// The bits of the global options.
inline constexpr uint32_t HOST_OPTION_FORCE_HIQUAL = 0x800;
inline constexpr uint32_t HOST_OPTION_RENDER_WITH_RESYNTH = 0x2000;

/// The host's global settings store.
class IHostSettings
{
public:
    static constexpr HostServiceId kId = HOST_IID_SETTINGS;

    /// 0: Whether the bits of `mask` are set in a group.
    virtual bool AE_CALL GetFlag(HostSettingsGroup group, uint32_t mask) = 0;
    /// 1, 2, 5, 6: Values whose meaning is the host's.
    virtual int AE_CALL GetValue(int id) = 0;
    virtual double AE_CALL GetDouble(int id) = 0;
    virtual void AE_CALL Unused3() {}
    virtual void AE_CALL Unused4() {}
    virtual void AE_CALL SetValues(int a, int b, int c) = 0;
    virtual void AE_CALL SetValue(int a, int b) = 0;
    /// 7: Sets or clears the bits of `mask` in a group.
    virtual void AE_CALL SetFlag(HostSettingsGroup group, uint32_t mask, bool on) = 0;

protected:
    ~IHostSettings() = default;
};

/// A second settings store, whose meaning is the host's alone.
class IHostSettings2
{
public:
    static constexpr HostServiceId kId = HOST_IID_SETTINGS2;

    virtual void AE_CALL Unused0() {}
    virtual void AE_CALL Unused1() {}
    virtual void AE_CALL Unused2() {}
    virtual void AE_CALL Unused3() {}
    virtual void AE_CALL Unused4() {}
    virtual void AE_CALL Unused5() {}
    virtual void AE_CALL Unused6() {}
    virtual void AE_CALL Unused7() {}
    virtual void AE_CALL Unused8() {}
    virtual bool AE_CALL Slot9(int a, int b, int c) = 0;
    virtual bool AE_CALL Slot10(int a, int b) = 0;
    virtual void AE_CALL Slot11(int a, int b) = 0;
    virtual void AE_CALL Slot12(int a, int b, int c) = 0;

protected:
    ~IHostSettings2() = default;
};

/// Reads the host's audio sources sample by sample, channels interleaved.
class IHostAudioSource
{
public:
    static constexpr HostServiceId kId = HOST_IID_AUDIO_SOURCE;

    /// 0: A reader that stands at sample (not frame) `start`, or null. `file` and `line` name the caller.
    virtual void* AE_CALL OpenReader(TAEReaderOpenInfo info, int64_t start, int mode, const char* file, int line,
                                     int reserved) = 0;
    /// 1, 2: The next sample, on the 16-bit scale.
    virtual float AE_CALL ReadSample(void* reader) = 0;
    virtual float AE_CALL ReadSampleValue(void* reader) = 0;
    virtual void AE_CALL Unused3() {}
    /// 4: Ends a reader.
    virtual void AE_CALL CloseReader(void* reader, const char* file, int line) = 0;

protected:
    ~IHostAudioSource() = default;
};

/// The `mode` with which the module opens every reader.
inline constexpr int kReaderMode = 1;

/// Tells about the host's audio sources.
class IHostSourceInfo
{
public:
    static constexpr HostServiceId kId = HOST_IID_SOURCE_INFO;

    /// 0: The source's file; false when it has none.
    virtual bool AE_CALL GetSourcePath(TAESourceDesc source, char* path, int size) = 0;
    virtual void AE_CALL Unused1() {}
    virtual void AE_CALL Unused2() {}
    virtual void AE_CALL Unused3() {}
    virtual void AE_CALL Unused4() {}
    virtual void AE_CALL Unused5() {}
    virtual void AE_CALL Unused6() {}
    virtual void AE_CALL Unused7() {}
    virtual void AE_CALL Unused8() {}
    virtual void AE_CALL Unused9() {}
    /// 10: Fills in the current project's source and answers `out`.
    virtual TAESourceDesc* AE_CALL GetCurrentSource(TAESourceDesc* out) = 0;
    virtual void AE_CALL Unused11() {}
    virtual void AE_CALL Unused12() {}
    virtual void AE_CALL Unused13() {}
    virtual void AE_CALL Unused14() {}
    virtual void AE_CALL Unused15() {}
    virtual void AE_CALL Unused16() {}
    virtual void AE_CALL Unused17() {}
    virtual void AE_CALL Unused18() {}
    virtual void AE_CALL Unused19() {}
    virtual void AE_CALL Unused20() {}
    /// 21: Fills in the details of a source under an effect and answers `out`.
    virtual TAESourceDetails* AE_CALL GetSourceDetails(TAESourceDetails* out, IAudioEffect* effect,
                                                       TAESourceDesc source) = 0;
    virtual void AE_CALL Unused22() {}
    virtual void AE_CALL Unused23() {}
    virtual void AE_CALL Unused24() {}
    virtual void AE_CALL Unused25() {}
    virtual void AE_CALL Unused26() {}
    virtual void AE_CALL Unused27() {}
    virtual void AE_CALL Unused28() {}
    virtual void AE_CALL Unused29() {}
    /// 30, 42, 47, 50: Questions whose meaning is the host's; the module only forwards them.
    virtual int AE_CALL Query30(TAESourceDesc source) = 0;
    virtual void AE_CALL Unused31() {}
    virtual void AE_CALL Unused32() {}
    virtual void AE_CALL Unused33() {}
    virtual void AE_CALL Unused34() {}
    virtual void AE_CALL Unused35() {}
    virtual void AE_CALL Unused36() {}
    virtual void AE_CALL Unused37() {}
    virtual void AE_CALL Unused38() {}
    virtual void AE_CALL Unused39() {}
    virtual void AE_CALL Unused40() {}
    virtual void AE_CALL Unused41() {}
    virtual int AE_CALL Query42(TAESourceDetails details, int effectId, int a, int b, TAESourceDesc source) = 0;
    /// 43: Fills in what a reader of the source is opened from and answers `out`.
    virtual TAEReaderOpenInfo* AE_CALL GetSourceInfo(TAEReaderOpenInfo* out, TAESourceDesc source) = 0;
    virtual void AE_CALL Unused44() {}
    virtual void AE_CALL Unused45() {}
    virtual void AE_CALL Unused46() {}
    virtual int AE_CALL Query47(TAESourceDesc source) = 0;
    virtual void AE_CALL Unused48() {}
    virtual void AE_CALL Unused49() {}
    virtual int AE_CALL Query50(TAESourceDesc source, int option) = 0;

protected:
    ~IHostSourceInfo() = default;
};

/// Owns the fill contexts of the host's effects and hears of changes to its objects and tracks.
class IHostStreamRegistry
{
public:
    static constexpr HostServiceId kId = HOST_IID_STREAM_REGISTRY;

    /// 0, 1: An object or a track sounds different now.
    virtual void AE_CALL NotifyObjectChanged(int object, uint32_t change) = 0;
    virtual void AE_CALL NotifyTrackChanged(int track, uint32_t change) = 0;
    virtual void AE_CALL Unused2() {}
    /// 3: A new, initialised fill context, or null.
    virtual CAsynchFillContext* AE_CALL CreateFillContext(int reserved) = 0;
    /// 4, 5: Called in this order to give a context back; the second frees it and clears the pointer.
    virtual void AE_CALL RegisterFillContext(CAsynchFillContext* context) = 0;
    virtual void AE_CALL UnregisterFillContext(CAsynchFillContext** context) = 0;
    /// 6: Whether the effect is part of what the host plays.
    virtual bool AE_CALL IsEffectActiveInHost(IAudioEffect* effect, const void* setup) = 0;

protected:
    ~IHostStreamRegistry() = default;
};

/// The host's automation: its controls, their values, and the items it queues in a fill context.
class IHostFillService
{
public:
    static constexpr HostServiceId kId = HOST_IID_FILL_SERVICE;

    /// 0: Switches a control on or off for a chain's next fills; answers the control's id when it did.
    virtual int AE_CALL Request(int controlId, int enable, int extra, CAsynchFillContext* context,
                                IAudioEffect* chain) = 0;
    /// 1: Passes a question about a context on to the host.
    virtual int AE_CALL Query(int a, int b, CAsynchFillContext* context) = 0;
    /// 2: Writes the control's value and flags at the query's position into the query, and answers the value.
    virtual double AE_CALL GetTime(TAutomationQuery* query, CAsynchFillContext* context) = 0;
    /// 3: Answers a query from a context's list of moved items.
    virtual int AE_CALL Deliver(TListHead* items, int count, TAutomationQuery* query) = 0;
    /// 4: The id of the host's control number 0 to 5.
    virtual int AE_CALL GetControlId(int index) = 0;
    /// 5, 6, 7: What became of a queued item.
    virtual void AE_CALL OnItemDropped(TListNode* item) = 0;
    virtual void AE_CALL OnItemDone(TListNode* item) = 0;
    virtual void AE_CALL OnItemMoved(TListNode* item, void* target) = 0;

protected:
    ~IHostFillService() = default;
};

/// The markers that the host delivers with the audio, as items pending in a fill context.
class IHostMarkerSource
{
public:
    static constexpr HostServiceId kId = HOST_IID_MARKER_SOURCE;

    /// 0: Looks an item up for the host's editor.
    virtual int AE_CALL GetEditorItem(CAsynchFillContext* context, void* item) = 0;
    /// 1, 2: The pending markers as an array of the host's, and its release.
    virtual void AE_CALL GetMarkerArray(CAsynchFillContext* context, TAEMarker** markers, int* count) = 0;
    virtual void AE_CALL FreeMarkerArray(TAEMarker** markers) = 0;
    /// 3: Frees an item that was taken off a context's list.
    virtual void AE_CALL ReleaseItem(void* item) = 0;
    /// 4: Adds a marker at a frame to the context's pending items.
    virtual int AE_CALL RequestRange(CAsynchFillContext* context, int64_t frame, const char* typeName, int a,
                                     int b) = 0;
    /// 5: The first pending marker; null for none.
    virtual void* AE_CALL FirstMarker(CAsynchFillContext* context) = 0;
    /// 6: The marker's type name, such as "Beat" or "Data end".
    virtual void AE_CALL GetMarkerName(void* marker, char* name, int size) = 0;
    /// 7: Its position in frames.
    virtual int64_t AE_CALL GetMarkerPosition(void* marker) = 0;
    /// 8: The second position of a "Data end" marker.
    virtual int64_t AE_CALL GetMarkerEnd(void* marker) = 0;
    /// 9: Its kind, in the low byte.
    virtual int AE_CALL GetMarkerKind(void* marker) = 0;
    /// 10: The marker after it; null at the end.
    virtual void* AE_CALL NextMarker(void* marker) = 0;

protected:
    ~IHostMarkerSource() = default;
};

/// Questions for `IHostObjectAccess::GetEffectState`.
enum HostObjectState : int
{
    HOST_OBJECT_BASE_TEMPO = 1, ///< In beats a minute.
    HOST_OBJECT_VALUE_3 = 3,
    HOST_OBJECT_KIND = 5,
    HOST_OBJECT_HAS_PATCHED_MARKERS = 6,
};

/// The editor's way to the effects of one of the host's objects, named by object id and effect index.
class IHostObjectAccess
{
public:
    static constexpr HostServiceId kId = HOST_IID_OBJECT_ACCESS;

    /// 0: A fact about the object.
    virtual double AE_CALL GetEffectState(int objectId, HostObjectState state) = 0;
    /// 1, 2: The editor changed the object, or one of its effects.
    virtual void AE_CALL NotifyObjectChanged(int objectId) = 0;
    virtual void AE_CALL NotifyEffectChanged(int objectId, int effectIndex, int flags) = 0;
    /// 3: Has the host look at the object again.
    virtual int AE_CALL GetObjectInfo(int objectId) = 0;
    /// 4, 5: The factor that goes with the other when tempo and pitch are linked.
    virtual double AE_CALL TempoFactorForPitch(int objectId, double pitchFactor) = 0;
    virtual double AE_CALL PitchFactorForTempo(int objectId, double tempoFactor) = 0;
    /// 6: Sets a parameter; true when the host did it.
    virtual bool AE_CALL SetEffectParameter(int objectId, int effectIndex, int parameterId, float value,
                                            int notify) = 0;
    virtual void AE_CALL Unused7() {}
    /// 8, 9: Works a switch; true when the host did it.
    virtual bool AE_CALL SetEffectOn(int objectId, int effectIndex, int on) = 0;
    virtual bool AE_CALL SetEffectBypass(int objectId, int effectIndex, int bypass) = 0;
    /// 10: The space key was pressed in the object's editor.
    virtual void AE_CALL HandleSpaceKey(int objectId) = 0;
    virtual void AE_CALL Unused11() {}
    /// 12, 13: The object's chain, or one of its effects, without a new reference.
    virtual IAudioEffect* AE_CALL GetObjectChain(int objectId) = 0;
    virtual IAudioEffect* AE_CALL GetObjectEffect(int objectId, int effectIndex) = 0;
    /// 14: Swaps the object's time effect between tempo-pitch and resample. All but the object id is 0.
    virtual void AE_CALL SwapTimeEffect(int reserved1, int objectId, int reserved2, int reserved3, int reserved4) = 0;

protected:
    ~IHostObjectAccess() = default;
};

/// Hears of changes inside an effect, on the thread that made them.
class IHostEffectEvents
{
public:
    static constexpr HostServiceId kId = HOST_IID_EFFECT_EVENTS;

    /// 0: Effect flags were added (1) or cleared (0).
    virtual void AE_CALL OnStatusFlagsChanged(IAudioEffect* effect, uint32_t bits, int added) = 0;
    /// 1: A parameter was set by its id.
    virtual void AE_CALL OnParameterChanged(IAudioEffect* effect, int id, float oldValue, float newValue,
                                            int reason) = 0;
    /// 2: The switch mask was set.
    virtual void AE_CALL OnSwitchMaskChanged(IAudioEffect* effect, uint32_t mask, uint32_t changed) = 0;

protected:
    ~IHostEffectEvents() = default;
};
