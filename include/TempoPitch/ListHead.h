#pragma once

#include <TempoPitch/Abi.h>

/// The links with which every item of an intrusive list begins.
struct TListNode
{
    TListNode* next;
    TListNode* prev;
};

/// The head of an intrusive doubly linked list, which doubles as both end markers: its first two words, read as a node,
/// are the start marker (`prev` is null) and its last two the end marker (`next` is null). It points into itself, so
/// it cannot be copied or moved.
struct TListHead
{
    TListNode* first;
    TListNode* alwaysNull;
    TListNode* last;
};

AE_CHECK_SIZE(TListNode, 8);
AE_CHECK_SIZE(TListHead, 12);
AE_CHECK_OFFSET(TListHead, last, 8);
