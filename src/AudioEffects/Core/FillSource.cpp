/*
 * Copies and frees source descriptors, lets an effect act as the source of a context, and passes
 * news of items to the host's fill service. A copy is made of two allocations, descriptor and
 * data, and carries the ownership mark that FreeFillSource asks for.
 */
#include "AudioEffects/Core/FillSource.h"

#include "Base/Memory.h"

#include <TempoPitch/HostServices.h>
#include <TempoPitch/IAudioEffect.h>

#include <new>
#include <utility>

namespace
{
IHostFillService* GetFillService(const CAsynchFillContext* context)
{
    return context ? GetHostService<IHostFillService>(context->host) : nullptr;
}
} // namespace

// The copy lives in a record that the host may own, so no type of ours can hold it.
TFillSource* CopyFillSource(const TFillSource* source)
{
    // Only the bytes are copied: pointers inside the data still lead to the same objects.
    void* data = source && source->data ? MyAlloc(source->dataBytes, MemoryKind::Data) : nullptr;
    void* place = data ? MyAlloc(sizeof(TFillSource), MemoryKind::Data) : nullptr;
    // Also reached when there were no data; if just the descriptor failed, the data block must not
    // leak.
    if (!place)
    {
        MyFree(data);
        return nullptr;
    }

    MyMemCopy(data, source->data, source->dataBytes);
    return new (place) TFillSource{source->type, data, source->dataBytes, /*ownsData*/ 1, source->freeData};
}

bool FreeFillSource(TFillSource** source)
{
    if (!source || !*source || !(*source)->ownsData)
        return false;

    const TFillSource copy = **source;
    // The descriptor's function sees the data first and must leave the block itself alone, since
    // MyFree takes it next.
    if (copy.freeData)
        copy.freeData(copy.data);
    MyFree(copy.data);
    MyFree(std::exchange(*source, nullptr));
    return copy.freeData != nullptr;
}

const TEffectSource* GetEffectSource(const TFillSource* source)
{
    // cmp_less keeps a negative size negative; a plain comparison would turn it into a huge
    // unsigned one.
    if (!source || source->type != SourceType::Effect || std::cmp_less(source->dataBytes, sizeof(TEffectSource)))
        return nullptr;
    return static_cast<const TEffectSource*>(source->data);
}

int AE_CDECL EffectSourceFillCallback(CAsynchFillContext* context)
{
    if (!context || !context->source)
        return AE_ERR_NULL_ARGUMENT;
    if (context->source->type != SourceType::Effect)
        return AE_ERR_BAD_VALUE;

    const TEffectSource* effects = GetEffectSource(context->source);
    // An Effect source with too little data or without a source effect ends here as
    // AE_ERR_NOT_MEMBER.
    return effects && effects->source ? effects->source->AsynchFill(context) : AE_ERR_NOT_MEMBER;
}

void FillServiceItemDropped(TListNode* item, const CAsynchFillContext* context)
{
    if (IHostFillService* service = GetFillService(context))
        service->OnItemDropped(item);
}

void FillServiceItemDone(TListNode* item, const CAsynchFillContext* context)
{
    if (IHostFillService* service = GetFillService(context))
        service->OnItemDone(item);
}

void FillServiceItemMoved(TListNode* item, void* target, const CAsynchFillContext* context)
{
    if (IHostFillService* service = GetFillService(context))
        service->OnItemMoved(item, target);
}
