// Installing and removing the input source, and finding the chains upstream.

#include "AudioEffects/Core/AudioEffect.h"
#include "AudioEffects/Core/FillSource.h"
#include "Base/List.h"

#include <TempoPitch/HostServices.h>

namespace
{
/// The host's sources that feed chains and have automation.
constexpr int kChainSourceTypes[] = {SourceType::Track, SourceType::Mono, SourceType::Object};

void HandBack(IHostStreamRegistry& registry, CAsynchFillContext*& context)
{
    registry.RegisterFillContext(context);
    registry.UnregisterFillContext(&context);
    context = nullptr;
}
} // namespace

int CAudioEffect::SetAsynchFillFunc(const TFillSource* source, int64_t startFrame, FillCallback callback)
{
    const CStreamClaim claim = ClaimStream();
    if (!claim)
        return AE_ERR_NOT_OPENED;

    RemoveInputSource();
    ReleaseFillContext();
    if (!source || startFrame < 0)
        return AE_ERR_NULL_ARGUMENT;
    if (source->type < SourceType::Track || source->type > SourceType::Effect)
        return AE_ERR_BAD_VALUE;
    if (const int status = AcquireFillContext(); status < 0)
        return status;

    CAsynchFillContext& context = *m_input.context;
    ListInit(&context.markerItems, &context.pendingMarkerCount);
    context.owner = this;
    context.startPosition = m_positions.startFrame = startFrame;
    context.fillCallback = m_input.callback = callback;
    if (source->type == SourceType::Effect)
        context.source = CopyFillSource(source);
    if (GetEffectSource(source) && !context.source)
    {
        RemoveInputSource();
        return AE_ERR_NULL_ARGUMENT;
    }

    SetStateFlags(StateFlag::HasFillFunc);
    return AE_OK;
}

int CAudioEffect::AcquireFillContext()
{
    if (auto* registry = GetHostService<IHostStreamRegistry>(m_host))
    {
        m_input.context = registry->CreateFillContext(0);
        if (m_input.context && m_input.context->size != sizeof(CAsynchFillContext))
            HandBack(*registry, m_input.context);
    }
    else if (m_input.ownContext.reset(new (std::nothrow) CAsynchFillContext); m_input.ownContext)
    {
        m_input.context = m_input.ownContext.get();
        m_input.context->Init(/*allocate*/ false);
        m_input.context->host = m_host;
    }
    return m_input.context ? AE_OK : AE_ERR_NULL_ARGUMENT;
}

void CAudioEffect::ReleaseFillContext()
{
    if (!m_input.context)
        return;

    m_input.context->Reset();
    m_input.context->owner = nullptr;
    if (auto* registry = m_input.ownContext ? nullptr : GetHostService<IHostStreamRegistry>(m_host))
        HandBack(*registry, m_input.context);
    m_input.context = nullptr;
    m_input.ownContext.reset();
}

int CAudioEffect::RemoveInputSource()
{
    ClearStateFlags(StateFlag::HasFillFunc);
    m_input.callback = nullptr;
    m_input.bypassesDataBuffers = false;
    m_positions.startFrame = -1;

    // A member of a chain keeps its context, but not the pointer to a chain that it may outlive.
    if (m_input.context && m_input.context->source)
        FreeFillSource(&m_input.context->source);
    else
        ReleaseFillContext();
    return AE_OK;
}

int CAudioEffect::ConnectSource(IAudioEffect* source)
{
    if (!source)
        return AE_ERR_NULL_ARGUMENT;

    int64_t startFrame = 0;
    if (TestEffectFlags(EffectFlag::StartsAtSourcePosition))
    {
        startFrame = std::max<int64_t>(source->GetPlayPosition(PlayPosition::OutputFrame), 0);
        DoSetPosition(0);
    }

    TEffectSource effects{source, this};
    const TFillSource descriptor{SourceType::Effect, &effects, sizeof effects};
    return SetAsynchFillFunc(&descriptor, startFrame, EffectSourceFillCallback);
}

int CAudioEffect::CalcFromSource(uint8_t* buffer, int bytes, const TFillSource* source, int64_t frame,
                                 TSampleLayout inputLayout, TSampleLayout dataBufferLayout, FillCallback callback)
{
    if (TestEffectFlags(EffectFlag::FollowsJumps) && HasState(StateFlag::LocalPlaying))
    {
        const int64_t expected = GetPlayPosition(PlayPosition::OutputFrame);
        if (expected >= 0 && expected != frame)
            LocalPlayStop();
    }

    int status = AE_OK;
    if (!HasState(StateFlag::LocalPlaying))
    {
        SetProperty(Property::InputLayout, inputLayout);
        SetProperty(Property::DataBufferLayout, dataBufferLayout);
        status = SetAsynchFillFunc(source, frame, callback);
        if (status >= 0)
            status = LocalPlayStart();
    }
    if (status >= 0 && HasState(StateFlag::LocalPlaying) && HasState(StateFlag::HasFillFunc))
        return CalcAsynch(buffer, bytes, source);

    if (buffer && bytes > 0)
        MyMemZero(buffer, bytes);
    return status;
}

int CAudioEffect::GetEditorItem(void* item)
{
    CAsynchFillContext* context = m_input.context;
    auto* markers = item && context ? GetHostService<IHostMarkerSource>(context->host) : nullptr;
    return markers ? markers->GetEditorItem(context, item) : 0;
}

const TFillSource* CAudioEffect::GetSourceDescriptor() const
{
    return m_input.context && m_input.context->source ? m_input.context->source : m_input.source;
}

IAudioEffect* CAudioEffect::FindSourceChain(int sourceType, IAudioEffect* (AE_CALL IAudioEffect::*askSource)(int))
{
    const TFillSource* descriptor = GetSourceDescriptor();
    if (const TEffectSource* effects = GetEffectSource(descriptor))
        return effects->source ? (effects->source->*askSource)(sourceType) : nullptr;

    const bool fedByHost =
        descriptor && descriptor->type == sourceType && std::ranges::count(kChainSourceTypes, sourceType);
    return fedByHost && GetEffectType() == EffectType::Chain ? this : nullptr;
}

IAudioEffect* CAudioEffect::GetSourceChain(int sourceType)
{
    return FindSourceChain(sourceType, &IAudioEffect::GetSourceChain);
}

IAudioEffect* CAudioEffect::GetFillChain(int sourceType)
{
    return FindSourceChain(sourceType, &IAudioEffect::GetFillChain);
}

void CAudioEffect::QueryFillServices(int a, int b)
{
    for (const int sourceType : kChainSourceTypes)
    {
        if (IAudioEffect* chain = GetFillChain(sourceType))
            chain->QueryFillService(a, b);
    }
}
