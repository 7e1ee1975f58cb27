#pragma once

#include <TempoPitch/ListHead.h>

// Operations on intrusive lists. `counter` is the owner's item count, kept up to date when it is given. Nothing locks.

/// Empties the list. With a null head only the counter is set.
void ListInit(TListHead* head, int* counter);
void ListInitNoCheck(TListHead* head, int* counter);

void ListPushFront(TListHead* head, TListNode* node, int* counter);
void ListPushBack(TListHead* head, TListNode* node, int* counter);

/// Links `node` behind `after`; at the front when that is null, at the back when it is the end marker.
void ListInsertAfter(TListHead* head, TListNode* node, TListNode* after, int* counter);

/// Unlinks the node from whichever list holds it. Its own links stay as they were.
void ListRemove(TListNode* node, int* counter);

/// Unlinks and answers the first node; null when the list is empty.
TListNode* ListPopFront(TListHead* head, int* counter);

/// The first or last node; null when the list is empty.
TListNode* ListFirst(const TListHead* head);
TListNode* ListLast(const TListHead* head);

/// The neighbouring node; null at the list's end and for a null node.
TListNode* ListNext(const TListNode* node);
TListNode* ListPrev(const TListNode* node);
