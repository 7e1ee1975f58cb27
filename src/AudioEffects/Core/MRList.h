#pragma once

#include "AudioEffects/Core/MRListBase.h"

#include <algorithm>
#include <iterator>

/// A doubly linked list of pointers that several threads may walk while another changes it. It never owns the items.
///
/// Prefer `for (T* item : list.Walk())`. The cursor operations serve searches that a later call continues.
template <typename T>
class CMRList : public CMRListBase
{
public:
    /// A single pass over the items. The loop's body may add and remove items, the current one included.
    class CWalk : CWalkBase
    {
    public:
        struct TIterator
        {
            CWalk* walk;

            T* operator*() const { return Item(walk->GetItem()); }
            void operator++() { walk->Advance(); }
            bool operator==(std::default_sentinel_t) const { return !walk->GetItem(); }
        };

        explicit CWalk(const CMRList& list) : CWalkBase(list) {}
        TIterator begin() { return {this}; }
        std::default_sentinel_t end() const { return {}; }
    };

    using CMRListBase::CMRListBase;

    /// With `ListCursors::Shared` the walk holds the list's lock for as long as it lives.
    CWalk Walk() const { return CWalk(*this); }

    /// The first item for which `test` holds, or null.
    template <typename TTest>
    T* FindIf(TTest test) const
    {
        for (T* item : Walk())
        {
            if (test(item))
                return item;
        }
        return nullptr;
    }

    /// Whether an item equals `value`.
    bool Contains(const T& value) const
    {
        return FindIf([&](const T* item) { return *item == value; }) != nullptr;
    }

    // Looking, without a cursor. Null when there is no such item.
    T* Front() const { return Item(Peek(Step::First, nullptr)); }
    T* Back() const { return Item(Peek(Step::Last, nullptr)); }
    T* Before(const T* item) const { return Item(Peek(Step::Prev, item)); }
    T* After(const T* item) const { return Item(Peek(Step::Next, item)); }
    bool Holds(const T* item) const { return Peek(Step::Stay, item) != nullptr; }

    // Cursor steps. Where there is no item to move to they answer null and the cursor stays.
    T* GetFirst(int threadIndex = kCallingThread) { return Item(MoveCursor(Step::First, threadIndex)); }
    T* GetLast(int threadIndex = kCallingThread) { return Item(MoveCursor(Step::Last, threadIndex)); }
    T* GetNext(int threadIndex = kCallingThread) { return Item(MoveCursor(Step::Next, threadIndex)); }
    T* GetPrev(int threadIndex = kCallingThread) { return Item(MoveCursor(Step::Prev, threadIndex)); }
    T* GetCurrent(int threadIndex = kCallingThread) { return Item(MoveCursor(Step::Stay, threadIndex)); }

    // Insertion moves no cursor.
    void AddHead(T* item) { Link(Step::First, item); }
    void AddTail(T* item) { Link(Step::Last, item); }
    void InsertAfterCursor(T* item) { Link(Step::Next, item); }
    /// Links `item` directly after or before `neighbour`. False when that is not in the list.
    bool InsertBeside(const T* neighbour, bool after, T* item) { return LinkBeside(neighbour, after, item); }

    /// Takes out the item under the calling thread's cursor, parking it if `defer`. That cursor steps back, or on to
    /// the new first item; every other cursor on the item steps back.
    T* RemoveAtCursor(bool defer = false)
    {
        T* item = Item(UnlinkAtCursor());
        if (defer)
            MoveToGraveyard(item);
        return item;
    }

    /// Takes `item` out; cursors on it step back. False when it is not in the list.
    bool Remove(const T* item) { return Unlink(item); }

    /// Puts `replacement` in the place of `item`. False when that is not in the list.
    bool Replace(const T* item, T* replacement) { return SetItem(item, replacement); }

    /// Lets two items change places in one step. False unless both are in the list.
    bool Swap(T* first, T* second) { return Exchange(first, second); }

    /// Parks a removed item that other threads may still be using, until the list's owner disposes of it.
    void MoveToGraveyard(T* item)
    {
        const std::scoped_lock lock(m_graveyardLock);
        if (item)
            m_graveyard.push_back(item);
    }

    /// Takes an item out of the graveyard. False when it is not there.
    bool TakeFromGraveyard(T* item)
    {
        const std::scoped_lock lock(m_graveyardLock);
        return std::erase(m_graveyard, item) > 0;
    }

    std::vector<T*> GetParked() const
    {
        const std::scoped_lock lock(m_graveyardLock);
        return m_graveyard;
    }

private:
    static T* Item(void* data) { return static_cast<T*>(data); }

    mutable CCriticalSection m_graveyardLock;
    std::vector<T*> m_graveyard;
};
