#include "AudioEffects/Chain/AudioEffChain.h"

#include <TempoPitch/HostServices.h>

namespace
{
IHostFillService* FillService(const CAsynchFillContext* context)
{
    return context ? GetHostService<IHostFillService>(context->host) : nullptr;
}

CAEChannelSet* GetOrCreate(std::unique_ptr<COwningChannelSet>& set)
{
    if (!set)
        set.reset(new (std::nothrow) COwningChannelSet);
    return set.get();
}
} // namespace

void CAudioEffChain::MarkFillContext()
{
    if (m_input.context)
        m_input.context->chainMark = 1;
}

double CAudioEffChain::GetFillServiceTime(TAutomationQuery* query)
{
    IHostFillService* service = FillService(m_input.context);
    return service ? service->GetTime(query, m_input.context) : 0.0;
}

int CAudioEffChain::DeliverToFillService(TAutomationQuery* query)
{
    CAsynchFillContext* context = m_input.context;
    IHostFillService* service = FillService(context);
    if (!service || !query || query->controlId < 0 || query->controlId != context->currentRequest ||
        query->mode != AutomationMode::Integer || context->movedItemCount < 1)
        return 0;
    return service->Deliver(&context->movedItems, context->movedItemCount, query);
}

int CAudioEffChain::QueryFillService(int a, int b)
{
    IHostFillService* service = FillService(m_input.context);
    return service ? service->Query(a, b, m_input.context) : 0;
}

int CAudioEffChain::RequestFillService(int controlId, int enable, int extra)
{
    IHostFillService* service = FillService(m_input.context);
    return service ? service->Request(controlId, enable, extra, m_input.context, this) : 0;
}

CAEChannelSet* CAudioEffChain::GetOutputBuffers(bool reset)
{
    if (reset && GetOrCreate(m_outputChannels))
        m_outputChannels->Clear();
    return m_outputChannels.get();
}

CAEChannelSet* CAudioEffChain::GetWorkBuffers(int channels, int bytes)
{
    CAEChannelSet* set = GetOrCreate(m_workChannels);
    if (!set || channels < 1 || bytes < 1)
        return set;

    // The channels share one length: a further one is as long as the others, and those of an earlier call grow too.
    for (int index = 0; index < CAEChannelSet::kMaxChannels; ++index)
    {
        const bool needed = index < channels || set->GetChannel(index);
        if (!needed || set->GetChannel(index, bytes))
            continue;

        set->RemoveChannel(index);
        set->AddChannel(index, nullptr, std::max(bytes, set->bytesPerChannel));
    }
    return set;
}
