#pragma once

#include "Base/Lock.h"

#include <array>
#include <atomic>
#include <vector>

class IAudioEffectHost;

/// One link of a ring. It unlinks itself when it is destroyed.
class CMRListElem
{
public:
    /// A sentinel: linked to itself, and its own data.
    CMRListElem() = default;
    /// Links the element directly behind `after`; without one it stays unlinked.
    CMRListElem(CMRListElem* after, void* data);
    CMRListElem(const CMRListElem&) = delete;
    CMRListElem& operator=(const CMRListElem&) = delete;
    ~CMRListElem();

    void* GetData() const { return m_data; }
    /// Answers the previous data.
    void* SetData(void* data);
    /// Null for an element that is alone.
    CMRListElem* GetNext() const { return m_next == this ? nullptr : m_next; }
    CMRListElem* GetPrev() const { return m_prev == this ? nullptr : m_prev; }

private:
    CMRListElem* m_prev = this;
    CMRListElem* m_next = this;
    void* m_data = this;
};

enum class ListCursors
{
    /// One cursor for everybody. An iteration holds the list's lock from its beginning to its end.
    Shared,
    /// One cursor for each thread slot of the host. The lock is held for single steps only.
    PerThread,
};

/// What `CMRList` does whatever its items are.
class CMRListBase
{
public:
    /// As a thread index: the slot that the provider gives the calling thread.
    static constexpr int kCallingThread = -1;

    explicit CMRListBase(ListCursors cursors = ListCursors::Shared, IAudioEffectHost* provider = nullptr);
    ~CMRListBase();

    int GetCount() const { return m_count; }
    IAudioEffectHost* GetProvider() const { return m_provider; }
    void SetProvider(IAudioEffectHost* provider) { m_provider = provider; }
    /// The calling thread's slot; 0 without a provider.
    int GetThreadIndex() const;
    /// Whether the provider trusts that thread with the list's upkeep; true without a provider.
    bool CanSkipLock(int threadIndex) const;

    /// Saves the calling thread's cursor, unless `lockOnly`, and answers the number of iterations under way.
    int BeginIteration(bool lockOnly = false);
    /// Puts the saved cursor back, provided its item is still in the list.
    void EndIteration(bool lockOnly = false);

protected:
    enum class Step
    {
        First,
        Last,
        Next,
        Prev,
        Stay,
    };

    /// A walk with a cursor of its own, which nothing that happens to the list can invalidate.
    class CWalkBase
    {
    public:
        explicit CWalkBase(const CMRListBase& list);
        CWalkBase(const CWalkBase&) = delete;
        CWalkBase& operator=(const CWalkBase&) = delete;
        ~CWalkBase();

        /// The item that the last step reached, even if it has been removed since; null when the walk is over.
        void* GetItem() const { return m_item; }
        /// Steps on. The walk must not be over.
        void Advance();

    private:
        friend CMRListBase;
        void StepOn();
        void Leave();

        const CMRListBase& m_list;
        std::unique_lock<CCriticalSection> m_wholeWalkLock;
        void* m_item = nullptr;
        CMRListElem* m_cursor;
        CWalkBase* m_nextWalk = nullptr;
    };

    void* MoveCursor(Step step, int threadIndex);
    void* Peek(Step step, const void* item) const;
    void Link(Step where, void* item);
    bool LinkBeside(const void* neighbour, bool after, void* item);
    void* UnlinkAtCursor();
    bool Unlink(const void* item);
    bool SetItem(const void* item, void* replacement);
    bool Exchange(void* first, void* second);

private:
    static constexpr int kThreadSlots = 32;
    static constexpr int kSavedCursors = 8;

    struct TThreadCursor
    {
        CMRListElem* cursor = nullptr;
        std::array<CMRListElem*, kSavedCursors> saved{};
        int depth = 0;
    };

    TThreadCursor* FindThreadCursor(int threadIndex);
    CMRListElem*& Cursor(int threadIndex);
    CMRListElem* Neighbour(CMRListElem* from, Step step) const;
    CMRListElem* FindElement(const void* item) const;
    void LinkAfter(CMRListElem* element, void* item);
    void Erase(CMRListElem* element);

    const ListCursors m_cursors;
    std::atomic<IAudioEffectHost*> m_provider;
    std::atomic<int> m_count = 0;
    std::atomic<int> m_activeWalks = 0;

    mutable CCriticalSection m_linkLock; ///< Guards everything below.
    mutable CMRListElem m_head;
    CMRListElem* m_sharedCursor = &m_head;
    std::vector<CMRListElem*> m_savedSharedCursors;
    std::array<TThreadCursor, kThreadSlots> m_threads;
    mutable CWalkBase* m_walks = nullptr;
};
