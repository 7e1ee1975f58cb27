/*
 * Keeps doubly linked lists whose head doubles as two marker nodes, one before the first item and
 * one behind the last. Each item therefore has a neighbour on both sides, and linking or unlinking
 * needs no special case for an empty list or an end. The functions that answer nodes turn markers
 * into null.
 */
#include "Base/List.h"

namespace
{
// The end markers overlap the head, so links are followed through a type that may alias it.
struct [[gnu::may_alias]] TLinks
{
    TListNode* next;
    TListNode* prev;
};

TLinks& Links(TListNode* node)
{
    return *reinterpret_cast<TLinks*>(node);
}

TListNode* StartMarker(TListHead* head)
{
    // Seen as a node here, the head's `first` is the marker's next link and `alwaysNull` its
    // previous one. The end marker starts one field later, with `alwaysNull` as next and `last` as
    // previous.
    return reinterpret_cast<TListNode*>(&head->first);
}

TListNode* EndMarker(TListHead* head)
{
    return reinterpret_cast<TListNode*>(&head->alwaysNull);
}

TListNode* UnlessMarker(TListNode* node)
{
    // A marker has one null link, whereas a linked item has none.
    return Links(node).next && Links(node).prev ? node : nullptr;
}

void Count(int* counter, int change)
{
    if (counter)
        *counter += change;
}

void LinkBehind(TListNode* predecessor, TListNode* node, int* counter)
{
    // Read before the predecessor's link is overwritten, which would lose the rest of the list.
    TListNode* successor = Links(predecessor).next;
    Links(node) = {successor, predecessor};
    Links(successor).prev = node;
    Links(predecessor).next = node;
    Count(counter, +1);
}
} // namespace

void ListInit(TListHead* head, int* counter)
{
    if (head)
        ListInitNoCheck(head, counter);
    else if (counter)
        *counter = 0;
}

void ListInitNoCheck(TListHead* head, int* counter)
{
    *head = {EndMarker(head), nullptr, StartMarker(head)};
    if (counter)
        *counter = 0;
}

void ListPushFront(TListHead* head, TListNode* node, int* counter)
{
    LinkBehind(StartMarker(head), node, counter);
}

void ListPushBack(TListHead* head, TListNode* node, int* counter)
{
    LinkBehind(head->last, node, counter);
}

void ListInsertAfter(TListHead* head, TListNode* node, TListNode* after, int* counter)
{
    if (!after)
        ListPushFront(head, node, counter);
    else if (!Links(after).next)
        ListPushBack(head, node, counter);
    else
        LinkBehind(after, node, counter);
}

void ListRemove(TListNode* node, int* counter)
{
    // The node must be linked. Its links are not cleared, so a second removal would write stale
    // neighbours into the list and lower the counter again.
    const TLinks links = Links(node);
    Links(links.prev).next = links.next;
    Links(links.next).prev = links.prev;
    Count(counter, -1);
}

TListNode* ListPopFront(TListHead* head, int* counter)
{
    TListNode* node = ListFirst(head);
    if (node)
        ListRemove(node, counter);
    return node;
}

TListNode* ListFirst(const TListHead* head)
{
    return UnlessMarker(head->first);
}

TListNode* ListLast(const TListHead* head)
{
    return UnlessMarker(head->last);
}

TListNode* ListNext(const TListNode* node)
{
    return node && node->next ? UnlessMarker(node->next) : nullptr;
}

TListNode* ListPrev(const TListNode* node)
{
    return node && node->prev ? UnlessMarker(node->prev) : nullptr;
}
