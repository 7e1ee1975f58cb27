// An effect's life, its identity and its locks.

#include "AudioEffects/Core/AudioEffect.h"

#include "AudioEffects/Core/EffectFactory.h"
#include "AudioEffects/Core/EffectOperations.h"
#include "Base/EffectIds.h"
#include "Base/Samples.h"
#include "Platform/FaultGuard.h"
#include "Platform/Module.h"

#include <TempoPitch/IAudioEffectHost.h>

#include <chrono>
#include <cstring>

namespace
{
// Counts holds, not effects: a thread that takes the same effect's lock twice adds 2.
std::atomic<int> g_effectLockCount = 0;

struct TProcessingWeight
{
    TEffectIdRange ids;
    int weight;
};

constexpr TProcessingWeight kProcessingWeights[] = {
    {{22, 38}, 5}, {{41, 58}, 5}, {{61, 78}, 3}, {{81, 98}, 3}, {{101, 118}, 3}, {{121, 138}, 3}, {{171, 188}, 3},
    {{203}, 10},   {{210}, 4},    {{237}, 5},    {{239}, 15},   {{353}, 10},     {{363}, 10},     {{400, 401}, 5},
};
} // namespace

int GetEffectLockCount()
{
    return g_effectLockCount;
}

// The initialisers of the host and the sample rate read m_format, so it must stay declared ahead
// of both in the class.
CAudioEffect::CAudioEffect(uint32_t switchMask, uint32_t effectFlags, const TAudioFormat* format)
    : m_format(format ? *format : TAudioFormat{}), m_switchMask(switchMask),
      m_effectFlags(effectFlags | EffectFlag::RestoresBypass | EffectFlag::RestoresEnabled), m_host(m_format.host),
      m_sampleRate(m_format.sampleRate > 0 ? m_format.sampleRate : GetDefaultSampleRate())
{
    // Written back so that the format and m_sampleRate agree when the given rate was 0 or less and
    // the default took its place.
    m_format.sampleRate = m_sampleRate;
    CAudioEffect::SetHost(m_host);
}

// Overrides in derived classes are out of reach by now, so play has to be stopped earlier; Release
// does that through StopForRelease before it destroys.
CAudioEffect::~CAudioEffect()
{
    ReleaseFillContext();
    // Giving a record up may inherit another.
    while (m_companion)
        ReleaseCompanionRecord(std::move(m_companion));
}

CAudioEffect* CAudioEffect::From(IAudioEffect* effect)
{
    if (!effect)
        return nullptr;

    // Another compiler's object has no type information of ours in front of its table.
    const void* table = nullptr;
    // The first pointer in the object is its virtual table. Copying it out tells where the class
    // was built without calling into the object.
    std::memcpy(&table, static_cast<const void*>(effect), sizeof table);
    return IsInsideModule(table) ? dynamic_cast<CAudioEffect*>(effect) : nullptr;
}

IAudioEffect* CAudioEffect::ScalarDeletingDestructor(unsigned flags)
{
    // The caller only learns which address has gone.
    const auto address = reinterpret_cast<uintptr_t>(static_cast<IAudioEffect*>(this));
    // Without the flag only the destructor runs, and the memory stays the caller's to free.
    if (flags & kFreeMemory)
        delete this;
    else
        this->~CAudioEffect();
    return reinterpret_cast<IAudioEffect*>(address);
}

int CAudioEffect::Release(bool force)
{
    // Gives up one of several references: a count of 3 becomes 2, and 2 is answered. A failed
    // exchange reloads count, so if other threads meanwhile brought it down to 1, the loop ends
    // and this call goes on as the last release.
    for (int count = m_refCount; count >= 2;)
    {
        if (m_refCount.compare_exchange_weak(count, count - 1))
            return count - 1;
    }

    // A parked effect outlives its last reference. The first unforced release at count 1 closes it
    // and leaves the count at 0, the next finds 0 and does nothing, and a forced one stops and
    // destroys it.
    const bool staysParked = HasState(StateFlag::Parked) && !force;
    if (staysParked && m_refCount == 0)
        return 0;
    // On failure the count is untouched, so the caller still holds its reference and may release
    // again.
    if (!staysParked && !StopForRelease())
        return AE_ERR_FAILED;

    SetStateFlags(StateFlag::Releasing);
    DestroyDialog();
    SetState(EffectState::Closed);
    if (staysParked)
        --m_refCount;
    else
        ScalarDeletingDestructor(kFreeMemory);
    return 0;
}

bool CAudioEffect::StopForRelease()
{
    // Taken before the effect lock, the order that ClaimStream asks for. With a wait of 0 a
    // running calculation makes the release fail instead of holding it up.
    const CStreamClaim claim = ClaimStream(0);
    // A parked effect may be closed already by an earlier Release, so its state is not held
    // against it.
    if (!claim || (GetState() != EffectState::Opened && !HasState(StateFlag::Parked)))
        return false;

    const CEffectLockGuard lock(*this, LockOperation::Release);
    SetStateFlags(StateFlag::Releasing);
    if (HasState(StateFlag::LocalPlaying))
        LocalPlayStop();
    if (HasState(StateFlag::GlobalPlaying))
        GlobalPlayStop();
    return true;
}

// Called from a constructor, this reaches only the hooks of the class under construction, not
// those of classes derived from it.
uint32_t CAudioEffect::Reset()
{
    ResetParameters();
    ResetParameterBuffers();
    // When a calculation runs on this thread, or does not end within the default second, OnReset
    // is skipped although the parameters have already been reset.
    if (const CStreamClaim claim = ClaimStream())
        OnReset();
    if (IsEnabled())
        OnParameterChanged(kAllParameters);

    SetStateFlags(StateFlag::WasReset);
    // Cleared last, so that marks left by the steps above do not make a freshly reset effect look
    // changed.
    return ClearStateFlags(StateFlag::Changed);
}

void CAudioEffect::SetHost(IAudioEffectHost* host)
{
    // Null is ignored, so a host once set cannot be taken away through this call.
    if (!host)
        return;

    m_host = host;
    m_presets.SetHost(host);
    // A provider that is already set stays, even when the host changes later.
    if (!m_parameterBuffers.GetProvider())
        m_parameterBuffers.SetProvider(host);
}

const char* CAudioEffect::GetEffectName()
{
    return ::GetEffectName(GetEffectID());
}

const char* CAudioEffect::GetLocalizedName()
{
    uint8_t flag = 0;
    // The text lies in a buffer of the effect, so the pointer given out stays valid as long as the
    // effect does, but each call rewrites what it points to.
    LocalizeName(GetEffectID(), -1, GetEffectName(), m_localizedName, &flag, 0);
    return m_localizedName;
}

TEffectID CAudioEffect::GetEffectID(int)
{
    return m_effectId;
}

void CAudioEffect::SetEffectID(TEffectID id, int)
{
    m_effectId = id;
}

int CAudioEffect::GetProcessingWeight()
{
    const TEffectID id = GetEffectID();
    // The first matching row wins. ID 45 lies in the range from 41 to 58 and weighs 5; ID 60 lies
    // in no row and weighs 0.
    const auto row =
        std::ranges::find_if(kProcessingWeights, [id](const auto& entry) { return entry.ids.Contains(id); });
    return row != std::ranges::end(kProcessingWeights) ? row->weight : 0;
}

int CAudioEffect::GetEffectInfo(TEffectInfo* info)
{
    if (!info)
        return AE_ERR_NULL_ARGUMENT;

    info->name = GetEffectName();
    info->effectId = GetEffectID();
    info->calcAsynch = TestEffectFlags(EffectFlag::CalcAsynch);
    info->calcInPlace = TestEffectFlags(EffectFlag::CalcInPlace);
    info->preparedForHost = TestEffectFlags(EffectFlag::PreparedForHost);
    info->switchMask = GetSwitchMask();
    info->state = static_cast<int>(GetState());
    info->sampleRate = m_sampleRate;
    info->channelCount = ReadProperty(*this, Property::ChannelCount, 2);
    info->reserved = 0;
    info->dataBufferCount = static_cast<uint8_t>(ReadProperty(*this, Property::DataBufferCount, 2));
    return AE_OK;
}

IAudioEffect* CAudioEffect::FindEffect(TEffectID id, uint32_t flags)
{
    // IncludeInternal only lifts SkipHidden for effects that are both hidden and internal; without
    // SkipHidden it changes nothing. The effect found is answered without another reference.
    const bool foundAsInternal = (flags & FindFlag::IncludeInternal) && TestEffectFlags(EffectFlag::Internal);
    const bool skipped = (flags & FindFlag::SkipHidden) && TestEffectFlags(EffectFlag::Hidden) && !foundAsInternal;
    return !skipped && EffectIdMatches(GetEffectID(), id) ? this : nullptr;
}

// Both arguments are ignored: the call blocks even when wait is false, and its answer is always
// true.
bool CAudioEffect::Lock(int, bool)
{
    m_lock.lock();
    ++g_effectLockCount;
    return true;
}

bool CAudioEffect::Unlock(int)
{
    m_lock.unlock();
    --g_effectLockCount;
    return false;
}

void CAudioEffect::BeginEffectIteration()
{
    // The lock stays held until EndEffectIteration, which therefore has to follow on the same
    // thread.
    Lock(LockOperation::BeginIteration);
}

void CAudioEffect::EndEffectIteration()
{
    Unlock(LockOperation::EndIteration);
}

// The wait is bounded because the caller may hold a lock that the calculation is about to ask for. It is bounded by
// the clock, since a busy machine makes each sleep last much longer than asked.
CAudioEffect::CStreamClaim CAudioEffect::ClaimStream(int milliseconds)
{
    // Starts out unlocked, so that a wait that runs out leaves the claim empty, which callers must
    // test.
    CStreamClaim claim(m_streamLock, std::defer_lock);
    PollUntil([&claim] { return claim.try_lock(); }, std::chrono::milliseconds(milliseconds));

    // The lock nests, so it is also granted from inside this thread's own calculation.
    if (claim && m_calculating)
        claim.unlock();
    return claim;
}

bool CAudioEffect::CalculatesHere()
{
    // The lock nests: this thread gets it at once if it holds it already.
    const CStreamClaim claim(m_streamLock, std::try_to_lock);
    // If another thread calculates, the attempt fails; if nobody does, it succeeds but
    // m_calculating is false. Both hold only inside this thread's own block.
    return claim && m_calculating;
}

// For a calculation: waits for whoever has claimed the stream, but not for another calculation.
CAudioEffect::CStreamClaim CAudioEffect::EnterStream()
{
    CStreamClaim claim(m_streamLock, std::try_to_lock);
    // A failed attempt while m_calculating is false means that somebody has merely claimed the
    // stream, which is worth waiting for. If it is true, another calculation runs and the claim is
    // answered empty.
    if (!claim && !m_calculating)
        claim.lock();
    if (claim && m_calculating)
        claim.unlock();
    return claim;
}

// The answer counts the milliseconds that were left of the wait: 0 when the calculation still runs.
int CAudioEffect::WaitWhileCalculating()
{
    constexpr int kSettleMilliseconds = 50;
    constexpr std::chrono::milliseconds kLongestWait(1000);
    // Without a host, or when it forbids locking, the full 1000 is answered without a look at the
    // state, so that value does not prove that the effect is idle.
    if (!HostMayLock(-1))
        return static_cast<int>(kLongestWait.count());

    Sleep(kSettleMilliseconds);
    const auto start = std::chrono::steady_clock::now();
    const bool idle = PollUntil(
        [this] { return !CheckState(EffectState::Calc) && !CheckState(EffectState::CalcAsynch); }, kLongestWait);
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    // Idle after 200 milliseconds answers 800; the settling sleep is not counted. The lower bound
    // of 1 keeps an effect that became idle at the very end apart from the 0 for one still
    // running.
    return idle ? static_cast<int>(std::max(kLongestWait - waited, std::chrono::milliseconds(1)).count()) : 0;
}

int CAudioEffect::HostGetThreadSlot() const
{
    return m_host ? m_host->GetThreadSlot() : 0;
}

bool CAudioEffect::HostMayLock(int slot) const
{
    return m_host && m_host->MayLock(slot);
}

bool CAudioEffect::HostTestThreadSlotB(int slot) const
{
    return m_host && m_host->TestThreadSlotB(slot);
}

bool CAudioEffect::HostTestThreadSlotC(int slot) const
{
    return m_host && m_host->TestThreadSlotC(slot);
}

IAEAnalyse* CAudioEffect::CreateAnalysis(int kind)
{
    return CreateAnalyser(kind, this);
}

void CAudioEffect::DeleteAnalysis(IAEAnalyse* analysis)
{
    if (analysis)
        DeleteAnalyser(analysis);
}

uint8_t CAudioEffect::ProbePointer(const uint8_t* address)
{
    if (!address)
        return 0;
    // The volatile read keeps the compiler from dropping or moving the access, which is the point
    // of the probe.
    return GuardedResult([address]() -> uint8_t { return *static_cast<const volatile uint8_t*>(address); });
}

intptr_t CAudioEffect::ExtendedCommand(ExtendedCode code, void* object, int, int, int, int, int)
{
    switch (code)
    {
    case ExtendedCode::Validate:
        return OnValidate();
    case ExtendedCode::Unprepare:
    {
        // Unprepare needs the stream; if it cannot be had, the engine is left as it is and an
        // error is answered.
        const CStreamClaim claim = ClaimStream();
        return claim ? Unprepare() : AE_ERR_NOT_OPENED;
    }
    case ExtendedCode::EffectHook:
        return OnExtendedCommand10();
    case ExtendedCode::GetCompanionRecord:
        // The effect still owns the record here. A caller that keeps it must send
        // ForgetCompanionRecord next, or the record will be freed twice.
        return reinterpret_cast<intptr_t>(m_companion.get());
    case ExtendedCode::ForgetCompanionRecord:
        std::ignore = m_companion.release(); // Whoever asked for the record has taken it over.
        return 0;
    case ExtendedCode::DestroyObject:
        // The object may also be a rack module, whose slot 0 is the same.
        if (object)
            static_cast<IAudioEffect*>(object)->ScalarDeletingDestructor(kFreeMemory);
        // Only the number of the address is answered, since the object is gone; null gives 0.
        return reinterpret_cast<intptr_t>(object);
    }
    return 0;
}
