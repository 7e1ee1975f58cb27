/*
 * Keeps markers as heap items on a context's doubly linked list, moves them between contexts and
 * converts them to records. pendingMarkerCount, not the pointers, decides whether a list is empty,
 * so count and links have to change together. An item lives until ReleaseItem deletes it; arrays
 * from GetMarkerArray are separate copies with their own release.
 */
#include "host/Markers.h"

#include <TempoPitch/FillContext.h>

#include <utility>

namespace host
{
namespace
{
struct TItem : TListNode
{
    int64_t frame;
    std::string name;
};

constexpr std::pair<const char*, MarkerType> kTypeNames[] = {{"Beat", MarkerType::Beat},
                                                             {"Data end", MarkerType::DataEnd},
                                                             {"Loop end", MarkerType::LoopEnd},
                                                             {"Bar", MarkerType::Bar},
                                                             {"Quar", MarkerType::Quarter}};

TItem* AsItem(void* handle)
{
    // The handles were made from TListNode pointers, so the way back goes through that type first.
    return static_cast<TItem*>(static_cast<TListNode*>(handle));
}

void Append(CAsynchFillContext& context, TItem* item)
{
    TListHead& list = context.markerItems;
    // With a count of 0 the old pointers are ignored, so first and last need no valid value
    // beforehand.
    const bool empty = context.pendingMarkerCount == 0;
    // The end of the list is the head's alwaysNull read as a node: its next is null, by which
    // NextMarker knows it.
    item->next = reinterpret_cast<TListNode*>(&list.alwaysNull);
    item->prev = empty ? reinterpret_cast<TListNode*>(&list) : list.last;
    (empty ? list.first : list.last->next) = item;
    list.last = item;
    ++context.pendingMarkerCount;
}

TAEMarker ToRecord(const TItem& item)
{
    TAEMarker marker{};
    marker.type = MarkerType::Named;
    marker.position = item.frame;
    // copy writes no terminator; the zeroed record and the spare byte supply it.
    item.name.copy(marker.name, sizeof marker.name - 1);
    for (const auto& [name, type] : kTypeNames)
        if (item.name == name)
            marker.type = type;
    return marker;
}
} // namespace

void AddPendingMarker(CAsynchFillContext& context, int64_t frame, const std::string& name)
{
    Append(context, new TItem{{}, frame, name});
}

int CMarkerService::GetEditorItem(CAsynchFillContext* context, void* item)
{
    const int count = std::exchange(context->pendingMarkerCount, 0);
    TListHead& list = context->markerItems;
    // first moves on before Append overwrites the item's next. After the last item it points at
    // the end node, so only last needs resetting.
    for (int i = 0; i < count; ++i)
        Append(*static_cast<CAsynchFillContext*>(item), AsItem(std::exchange(list.first, list.first->next)));
    list.last = reinterpret_cast<TListNode*>(&list);
    return count;
}

void CMarkerService::GetMarkerArray(CAsynchFillContext* context, TAEMarker** markers, int* count)
{
    *markers = new TAEMarker[context->pendingMarkerCount];
    *count = 0;
    for (void* marker = FirstMarker(context); marker; marker = NextMarker(marker))
        (*markers)[(*count)++] = ToRecord(*AsItem(marker));
}

void CMarkerService::FreeMarkerArray(TAEMarker** markers)
{
    // Clears the caller's pointer, so a repeated call deletes null and does nothing.
    delete[] std::exchange(*markers, nullptr);
}

void CMarkerService::ReleaseItem(void* item)
{
    delete AsItem(item);
}

int CMarkerService::RequestRange(CAsynchFillContext* context, int64_t frame, const char* typeName, int, int)
{
    // The type name is kept as the item's name, from which ToRecord finds the type again: "Bar"
    // gives MarkerType::Bar.
    AddPendingMarker(*context, frame, typeName);
    return 1;
}

void* CMarkerService::FirstMarker(CAsynchFillContext* context)
{
    return context->pendingMarkerCount > 0 ? context->markerItems.first : nullptr;
}

void CMarkerService::GetMarkerName(void* marker, char* name, int size)
{
    // size must be at least 1. With 4, "Data end" becomes "Dat".
    name[AsItem(marker)->name.copy(name, size - 1)] = '\0';
}

int64_t CMarkerService::GetMarkerPosition(void* marker)
{
    return AsItem(marker)->frame;
}

void* CMarkerService::NextMarker(void* marker)
{
    TListNode* next = AsItem(marker)->next;
    return next->next ? next : nullptr;
}
} // namespace host
