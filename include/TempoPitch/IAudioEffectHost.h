#pragma once

#include <TempoPitch/Abi.h>

class IAudioEffect;

/// The ids under which the host hands out its services (HostServices.h).
enum HostServiceId : int
{
    HOST_IID_SETTINGS = 0,
    HOST_IID_AUDIO_SOURCE = 1,
    HOST_IID_SOURCE_INFO = 2,
    HOST_IID_STREAM_REGISTRY = 7,
    HOST_IID_FILL_SERVICE = 8,
    HOST_IID_MARKER_SOURCE = 9,
    HOST_IID_OBJECT_ACCESS = 10,
    HOST_IID_EFFECT_EVENTS = 11,
    HOST_IID_SETTINGS2 = 13,
};

/// Questions for `GetHostFlag`.
enum HostFlagId : int
{
    HOST_FLAG_DISPLAY_NAMES = 0,
    HOST_FLAG_RACK_EDITS_IN_PLACE = 1,
    HOST_FLAG_GUI_3 = 3,
    HOST_FLAG_GUI_4 = 4,
    HOST_FLAG_GUI_5 = 5,
    HOST_FLAG_HIDES_INACTIVE_SUBEFFECT = 15,
    HOST_FLAG_IGNORE_ALL_PARAMS_NOTIFY = 16,
    HOST_FLAG_DEFERRED_UPDATES = 17,
    HOST_FLAG_SYNC_PITCH_ON_SWITCH = 18,
    HOST_FLAG_RESAMPLE_STARTS_HIDDEN = 19,
    HOST_FLAG_LEGACY_PARAMS_A = 20,
    HOST_FLAG_LEGACY_PARAMS_B = 21,
    HOST_FLAG_RENDERING = 26,
};

/// Questions for `SupportsFeature`.
enum HostFeatureId : int
{
    HOST_FEATURE_FORMAT_A = 5,
    HOST_FEATURE_FORMAT_B = 6,
};

/// Messages for `SendHostMessage`.
enum HostMessageId : int
{
    HOST_MSG_ALGORITHM_FALLBACK = 8,
    HOST_MSG_ALGORITHM_FALLBACK_RENDER = 9,
    HOST_MSG_ADD_RECENT_FOLDER = 12,
    HOST_MSG_UPDATE_RECENT_FOLDER = 13,
};

/// Questions for `QueryHost`.
enum HostQueryId : int
{
    HOST_QUERY_ALLOWS_IDLE = 3,
    HOST_QUERY_RECENT_FOLDER_COUNT = 10,
    HOST_QUERY_RECENT_FOLDER = 11,
};

/// Commands for `EffectWindowCommand`.
enum EffectWindowCommandId : int
{
    EFFECT_WINDOW_CREATE = 0,
    EFFECT_WINDOW_SHOW = 1,
    EFFECT_WINDOW_CLOSE = 2,
    EFFECT_WINDOW_ATTACH = 3,
};

/// The host numbers the threads that call an effect from 0 to this, exclusive.
inline constexpr int kThreadSlotCount = 32;

/// The host object. It reaches the module in the format block and outlives every effect.
class IAudioEffectHost
{
public:
    /// 0: The space key was pressed in the rack.
    virtual void AE_CALL HandleSpaceKey(int reserved) = 0;
    virtual void AE_CALL Unused1() {}
    /// 2: The length in bytes of the blocks that the host will ask of the effect; negative counts as 0.
    virtual int AE_CALL GetBlockLength(IAudioEffect* effect) = 0;
    virtual void AE_CALL Unused3() {}
    virtual void AE_CALL Unused4() {}
    virtual void AE_CALL Unused5() {}
    virtual void AE_CALL Unused6() {}
    virtual void AE_CALL Unused7() {}
    /// 8: A rack module was clicked.
    virtual void AE_CALL NotifyModuleHit(int reserved, int moduleId) = 0;
    /// 9: Lets the host rewrite a preset folder, in a path buffer.
    virtual void AE_CALL MapPresetFolder(char* folder) = 0;
    /// 10: Answers a question about the host's behaviour.
    virtual bool AE_CALL GetHostFlag(HostFlagId id) = 0;
    virtual void AE_CALL Unused11() {}
    virtual void AE_CALL Unused12() {}
    /// 13: Writes into the host's log. The module always passes level 1.
    virtual void AE_CALL WriteLog(const char* text, int level) = 0;
    /// 14: Tells the host something; what the pointers point to depends on the message.
    virtual void AE_CALL SendHostMessage(HostMessageId id, const void* data, const double* value, const char* text,
                                         int size) = 0;
    /// 15: Asks the host something; what the pointers point to depends on the question.
    virtual int AE_CALL QueryHost(HostQueryId id, const void* data, double* value, char* text, int size) = 0;
    virtual void AE_CALL Unused16() {}
    virtual void AE_CALL Unused17() {}
    virtual void AE_CALL Unused18() {}
    /// 19: The calling thread's slot.
    virtual int AE_CALL GetThreadSlot() = 0;
    /// 20: Whether the thread of that slot (-1: the caller) may wait for a lock.
    virtual bool AE_CALL MayLock(int slot) = 0;
    /// 21: A test of the host's thread policy that the module only forwards.
    virtual bool AE_CALL TestThreadSlotA(int slot) = 0;
    /// 22: Whether a change may run at once on an effect that the thread of that slot calculates.
    virtual bool AE_CALL TestThreadSlotB(int slot) = 0;
    /// 23: Whether the thread of that slot must lock a chain to insert into it.
    virtual bool AE_CALL TestThreadSlotC(int slot) = 0;
    /// 24: Fills a path buffer with a data folder, ending in a backslash. Folder 0 holds presets and translations.
    virtual void AE_CALL GetDataFolder(char* folder, int folderId, int reserved) = 0;
    /// 25: The folder in which the host keeps its effect modules; may be empty.
    virtual void AE_CALL GetDspModuleFolder(char* folder, int size, int reserved) = 0;
    /// 26: The font for the panel; empty for none.
    virtual void AE_CALL GetGuiFontName(char* name, int size, int reserved) = 0;
    /// 27: The language of the user interface: 1 German, 2 French, 8 English and so on.
    virtual int AE_CALL GetLanguageId() = 0;
    /// 28: Writes 2 when the host's counts are of two interleaved channels.
    virtual void AE_CALL GetChannelMode(int* mode) = 0;
    virtual void AE_CALL Unused29() {}
    /// 30: Whether the host places editor windows itself.
    virtual bool AE_CALL ManagesEffectWindows() = 0;
    /// 31: Whether the host has a capability.
    virtual bool AE_CALL SupportsFeature(HostFeatureId id) = 0;
    /// 32: The screen area inside which editor windows are kept.
    virtual void AE_CALL GetWorkArea(RECT* area) = 0;
    virtual void AE_CALL Unused33() {}
    /// 34: Works the host's frame around an editor window and answers the frame, null once it is closed.
    /// `argument` is the rectangle to show the frame in, or the window to attach.
    virtual HWND AE_CALL EffectWindowCommand(EffectWindowCommandId command, HWND frame, void* argument, int reserved,
                                             int option) = 0;
    /// 35: A service, or null when the host has none of that id.
    virtual void* AE_CALL GetInterface(HostServiceId id) = 0;
    virtual void AE_CALL Unused36() {}
    virtual void AE_CALL Unused37() {}
    virtual void AE_CALL Unused38() {}
    /// 39: Whether the host takes a new effect; with null, whether the module may create effects at all.
    virtual bool AE_CALL AcceptEffect(IAudioEffect* effect) = 0;

protected:
    ~IAudioEffectHost() = default;
};

/// The host's service of that type; null without a host or without the service.
template <typename TService>
TService* GetHostService(IAudioEffectHost* host)
{
    return host ? static_cast<TService*>(host->GetInterface(TService::kId)) : nullptr;
}
