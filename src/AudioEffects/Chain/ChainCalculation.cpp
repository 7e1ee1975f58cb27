/*
 * Calculates the chain's blocks by pulling. CalcBuffer asks the last member for audio, that
 * member's request for input arrives in AsynchFill, and ServeRequest passes it to the member
 * before, until the first member draws on the chain's own input. The calls therefore nest, one
 * level for each member that asks, and share the input context, the relay member and the stack of
 * forced bypasses. DoCalc is the other way through: it runs the members front to back over one
 * buffer. A wind-down that an edit left queued is carried out before a block starts.
 */
#include "AudioEffects/Chain/AudioEffChain.h"
#include "AudioEffects/Core/EffectOperations.h"
#include "AudioEffects/Core/FillSource.h"
#include "AudioEffects/Core/SampleLayout.h"
#include "AudioEffects/Core/ScopedValue.h"
#include "Base/List.h"

#include <TempoPitch/TimeParameters.h>

int CAudioEffChain::CalcBuffer(uint8_t* buffer, int bytes, TCalcInfo& info, CAEChannelSet* channels)
{
    if (const int status = CheckCalcArguments(buffer, bytes, channels); status < 0)
        return status;

    // The tempo only decides what becomes of the data buffers, and a chain that pulls from its source goes past them.
    if (!IsFormatClass(FormatFlag::Pull) || !m_input.bypassesDataBuffers)
        MeasureTempo(info);

    // The block comes from the last member, or else from the chain's input, and is then widened where it lies.
    IAudioEffect* last = IsEnabled(false) ? m_members.Back() : nullptr;
    const TSampleLayout delivered = last ? ReadProperty(*last, Property::DataBufferLayout) : m_layouts.input;
    const TSampleLayout wanted = m_layouts.dataBuffer;
    // `bytes` counts in the wanted layout, but the member has to be asked in its own. If the
    // wanted layout takes twice the bytes per frame, a call for 4096 bytes asks the member for
    // 2048, which are then spread over the whole 4096.
    const int deliveredBytes = ConvertByteCount(bytes, delivered, wanted);
    if (delivered != wanted && deliveredBytes <= 0)
        return AE_ERR_MISSING;
    // Checked before anything is pulled, so that a refusal uses up no input.
    if (!CanWiden(delivered, wanted))
        return AE_ERR_FAILED;

    const int status = last ? CalcMember(*last, buffer, deliveredBytes, channels) : FillInput(buffer, deliveredBytes);
    if (status < 0 || delivered == wanted)
        return status;
    // Only a member is given the channel set. Audio from the chain's input lies in `buffer` even
    // when the caller passed a set.
    return channels && last ? ConvertChannelSetLayout(channels, bytes, delivered, wanted)
                            : ConvertLayoutInPlace(buffer, bytes, delivered, wanted);
}

// Before the start work is caught up, so that the block starts the chain again, as it does after an edit between
// blocks.
void CAudioEffChain::OnBeforeBlock()
{
    if (m_pendingWindDown)
        ApplyPendingWindDown();
}

void CAudioEffChain::ApplyPendingWindDown()
{
    std::vector<IAudioEffect*> spared;
    uint32_t windDown = 0;
    {
        // The bits and the spared list are taken under one lock, so a newcomer either is in this
        // list or finds nothing pending. The stops below run without the lock.
        const std::scoped_lock lock(m_windDownLock);
        windDown = m_pendingWindDown.exchange(0);
        spared.swap(m_sparedFromWindDown);
    }
    std::vector<IAudioEffect*> concerned = ListMembers();
    std::erase_if(concerned, [&](IAudioEffect* member) { return std::ranges::find(spared, member) != spared.end(); });

    {
        const CScopedValue editing(m_windsDownForEdit, true);
        StopOwnLocalPlay();
        for (IAudioEffect* member : concerned)
            member->OnLocalPlayStop();
    }
    // Any queued bit brings the local stop, but only GlobalWindDown goes further: a value of 0x1
    // ends here, while 0x2 or 0x3 goes on if the global start was done.
    if (!(windDown & GlobalWindDown) || !HasState(StateFlag::GlobalStartDone))
        return;

    StopOwnGlobalPlay();
    for (IAudioEffect* member : concerned)
        member->OnGlobalPlayStop();
}

void CAudioEffChain::SpareFromWindDown(IAudioEffect& newcomer)
{
    // The test has to be made under the lock. Otherwise the list could be emptied in between, and
    // the entry would wrongly spare the member from a later wind-down.
    const std::scoped_lock lock(m_windDownLock);
    if (m_pendingWindDown)
        m_sparedFromWindDown.push_back(&newcomer);
}

void CAudioEffChain::ForgetSpared(const IAudioEffect* effect)
{
    const std::scoped_lock lock(m_windDownLock);
    std::erase(m_sparedFromWindDown, effect);
}

int CAudioEffChain::DoCalc(uint8_t* buffer, int bytes, CAEChannelSet* channels)
{
    const CEffectLockGuard lock(*this, LockOperation::ChainDoCalc);
    for (IAudioEffect* member : m_members.Walk())
    {
        if (!(member->GetSwitchMask() & (Switch::Bypassed | Switch::Off)))
            member->Calc(buffer, bytes, -1, nullptr, channels);
    }
    return AE_OK;
}

int CAudioEffChain::AsynchFill(CAsynchFillContext* context)
{
    if (!context || !context->source || !context->source->data)
        return AE_ERR_NULL_ARGUMENT;

    const TEffectSource* link = GetEffectSource(context->source);
    if (!link)
        return AE_ERR_BAD_VALUE;
    if (!link->source)
        return AE_ERR_NOT_MEMBER;

    // Has to precede the serving, since the fill below may reach the chain's own input through
    // this context.
    if (m_input.context)
        m_input.context->hostWord = context->hostWord;

    IAudioEffect* requester = link->requester;
    const int status = context->fillBuffer ? ServeRequest(*context, requester) : ForwardEmptyRequest(*context);
    HandOverMarkers(*context, requester);
    return status;
}

void CAudioEffChain::MeasureTempo(TCalcInfo& info)
{
    info.factor = 1.0f;
    info.factorVaries = false;
    ForEachMatch(*this, EffectId::TimeCategory, FindFlag::CanProcess, [&](IAudioEffect& effect) {
        if (effect.TestEffectFlags(EffectFlag::NoTempoFactor) ||
            !effect.GetParameterRangeByID(ParameterId::Tempo, nullptr, nullptr, nullptr))
            return;

        // The factors of successive time effects multiply: 0.5 and 1.5 give 0.75. Without such an
        // effect the factor stays 1.
        info.factor *= static_cast<float>(effect.GetParameterValueByID(ParameterId::Tempo));
        info.factorVaries |= effect.GetParameterValueByID(ParameterId::Automation) > 0.5;
    });
}

// A bypassed chain still runs its members, bypassed for the moment, so that their latency stays what it was.
int CAudioEffChain::CalcMember(IAudioEffect& member, uint8_t* buffer, int bytes, CAEChannelSet* channels)
{
    // Calculating the member can lead back here for the one before it. Each level remembers the
    // depth it found and unwinds only to that, so an inner call leaves the outer bypasses in
    // force.
    const size_t outerBypasses = m_forcedBypass.size();
    if (IsBypassed(false))
        ForceBypass(member);

    const int status = member.CalcAsynch(buffer, bytes, m_input.source, channels);
    for (; m_forcedBypass.size() > outerBypasses; m_forcedBypass.pop_back())
        m_forcedBypass.back()->SetBypassed(false);
    return status;
}

// Goes down through nested chains to their members. An effect that is bypassed already is not put
// on the stack, or the unwinding would switch off a bypass that was set elsewhere.
void CAudioEffChain::ForceBypass(IAudioEffect& effect)
{
    const EffectType type = effect.GetEffectType();
    if (type == EffectType::Chain || type == EffectType::CompoundChain)
        ForEachMember(effect, [this](IAudioEffect& member) { ForceBypass(member); });
    else if (!effect.IsBypassed(false) && effect.SetBypassed(true))
        m_forcedBypass.emplace_back(effect.Duplicate(0));
}

int CAudioEffChain::ServeRequest(const CAsynchFillContext& request, IAudioEffect* requester)
{
    if (request.fillBytes <= 0)
        return AE_ERR_BAD_VALUE;

    // Once a member has asked for markers, they are passed on through the requests of all the members before it.
    if (m_input.context && !m_relayMember)
    {
        // While a relay member is set, requests from members further forward leave the flag alone,
        // even if they do not ask for markers themselves.
        const uint32_t relay = request.flags & ContextFlag::RelayMarkers;
        m_input.context->flags = (m_input.context->flags & ~ContextFlag::RelayMarkers) | relay;
        m_relayMember = relay ? requester : nullptr;
    }

    IAudioEffect* previous = m_members.Before(requester);
    if (!previous)
        return FillInput(request.fillBuffer, request.fillBytes);

    if (CAsynchFillContext* context = IsRelaying() ? previous->GetFillContext() : nullptr)
        context->hostWord = request.hostWord;
    const int status = CalcMember(*previous, request.fillBuffer, request.fillBytes, nullptr);
    if (IsRelaying())
        previous->GetEditorItem(m_input.context);
    return status;
}

// A request for no audio lets the source answer with its markers and their number.
int CAudioEffChain::ForwardEmptyRequest(const CAsynchFillContext& request)
{
    CAsynchFillContext* context = m_input.context;
    if (request.fillBytes != 0 || !context || !context->fillCallback)
        return AE_ERR_BAD_VALUE;

    context->inputLayout = m_layouts.input;
    context->fillBuffer = nullptr;
    context->fillBytes = 0;
    context->flags |= request.flags & ContextFlag::RelayMarkers;

    // The context borrows the chain's source only for the callback, and only if it has none of its
    // own.
    const bool lendsSource = !context->source;
    if (lendsSource)
        context->source = const_cast<TFillSource*>(m_input.source);
    context->fillCallback(context);
    if (lendsSource)
        context->source = nullptr;
    return AE_OK;
}

void CAudioEffChain::HandOverMarkers(CAsynchFillContext& request, IAudioEffect* requester)
{
    request.ReleaseMarkerItems();
    CAsynchFillContext* own = m_input.context;
    if (!own)
        return;

    if (IsRelaying())
    {
        request.markerCount = own->markerCount;
        while (TListNode* item = ListPopFront(&own->markerItems, &own->pendingMarkerCount))
            ListPushBack(&request.markerItems, item, &request.pendingMarkerCount);
    }
    own->ReleaseMarkerItems();

    // Only the member that began the relaying ends it. With A, B and C in a row and C asking, B's
    // nested request fails the exchange and the flag stays; C's own request then clears it. A null
    // requester is kept out because it would match an idle relay member.
    if (requester && m_relayMember.compare_exchange_strong(requester, nullptr))
        own->flags &= ~ContextFlag::RelayMarkers;
}

bool CAudioEffChain::IsRelaying() const
{
    return m_input.context && (m_input.context->flags & ContextFlag::RelayMarkers);
}
