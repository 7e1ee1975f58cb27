/*
 * Implements a linked ring whose head element only marks both ends. One lock guards links, cursors
 * and the chain of running walks. Cursors last between calls, one for each thread slot or one
 * shared; walks live as long as their loop. Erase moves all of them off an element before deleting
 * it, so that threads can go on while another changes the list.
 */
#include "AudioEffects/Core/MRListBase.h"

#include <TempoPitch/IAudioEffectHost.h>

#include <algorithm>
#include <utility>

CMRListElem::CMRListElem(CMRListElem* after, void* data)
    : m_prev(after), m_next(after ? after->m_next : nullptr), m_data(data)
{
    if (m_prev)
        m_prev->m_next = this;
    if (m_next)
        m_next->m_prev = this;
}

CMRListElem::~CMRListElem()
{
    if (m_prev)
        m_prev->m_next = m_next;
    if (m_next)
        m_next->m_prev = m_prev;
}

void* CMRListElem::SetData(void* data)
{
    return std::exchange(m_data, data);
}

// Every block walks its chains, so joining and leaving the list's walks share the lock of the first and last step.
CMRListBase::CWalkBase::CWalkBase(const CMRListBase& list) : m_list(list), m_cursor(&list.m_head)
{
    // Held until the walk object dies. The scoped lock below takes it again on the same thread, so
    // the lock has to be recursive.
    if (m_list.m_cursors == ListCursors::Shared)
        m_wholeWalkLock = std::unique_lock(m_list.m_linkLock);

    const std::scoped_lock lock(m_list.m_linkLock);
    m_nextWalk = std::exchange(m_list.m_walks, this);
    StepOn();
}

CMRListBase::CWalkBase::~CWalkBase()
{
    // A null item means that StepOn has already left the chain; a loop ended by a break still has
    // to.
    if (!m_item)
        return;

    const std::scoped_lock lock(m_list.m_linkLock);
    Leave();
}

// Not to be called once the walk has ended, as the cursor is null by then.
void CMRListBase::CWalkBase::Advance()
{
    const std::scoped_lock lock(m_list.m_linkLock);
    StepOn();
}

void CMRListBase::CWalkBase::StepOn()
{
    m_cursor = m_list.Neighbour(m_cursor, Step::Next);
    // The item is kept apart from the cursor, so it stays known when Erase moves the cursor. A
    // null item ends the walk too.
    m_item = m_cursor ? m_cursor->GetData() : nullptr;
    if (!m_item)
        Leave();
}

void CMRListBase::CWalkBase::Leave()
{
    // `link` points at the pointer to change, so the first walk needs no case of its own. The walk
    // has to be on the chain and the lock held.
    CWalkBase** link = &m_list.m_walks;
    while (*link != this)
        link = &(*link)->m_nextWalk;
    *link = m_nextWalk;
}

CMRListBase::CMRListBase(ListCursors cursors, IAudioEffectHost* provider) : m_cursors(cursors), m_provider(provider)
{
    for (TThreadCursor& thread : m_threads)
        thread.cursor = &m_head;
}

CMRListBase::~CMRListBase()
{
    while (CMRListElem* first = m_head.GetNext())
        Erase(first);
}

int CMRListBase::GetThreadIndex() const
{
    IAudioEffectHost* provider = m_provider;
    return provider ? provider->GetThreadSlot() : 0;
}

bool CMRListBase::CanSkipLock(int threadIndex) const
{
    IAudioEffectHost* provider = m_provider;
    return !provider || provider->MayLock(threadIndex);
}

// In shared mode the lock stays held until EndIteration, which the same thread must call with the
// same `lockOnly`.
int CMRListBase::BeginIteration(bool lockOnly)
{
    if (m_cursors == ListCursors::Shared)
        m_linkLock.lock();

    if (!lockOnly)
    {
        TThreadCursor* thread = FindThreadCursor(kCallingThread);
        const std::scoped_lock lock(m_linkLock);
        if (!thread)
            m_savedSharedCursors.push_back(m_sharedCursor);
        else if (++thread->depth <= kSavedCursors)
            thread->saved[thread->depth - 1] = thread->cursor;
    }
    return ++m_activeWalks;
}

void CMRListBase::EndIteration(bool lockOnly)
{
    --m_activeWalks;
    if (!lockOnly)
    {
        TThreadCursor* thread = FindThreadCursor(kCallingThread);
        const std::scoped_lock lock(m_linkLock);
        if (thread && thread->depth > 0)
        {
            // A saved cursor is null when its element was erased meanwhile; the current one then
            // stays.
            if (--thread->depth < kSavedCursors && thread->saved[thread->depth])
                thread->cursor = thread->saved[thread->depth];
        }
        else if (!thread && !m_savedSharedCursors.empty())
        {
            if (m_savedSharedCursors.back())
                m_sharedCursor = m_savedSharedCursors.back();
            m_savedSharedCursors.pop_back();
        }
    }

    if (m_cursors == ListCursors::Shared)
        m_linkLock.unlock();
}

void* CMRListBase::MoveCursor(Step step, int threadIndex)
{
    CMRListElem*& cursor = Cursor(threadIndex);
    const std::scoped_lock lock(m_linkLock);
    CMRListElem* target = Neighbour(cursor, step);
    // At the end the cursor keeps its place, so a later call finds an item added behind it.
    if (!target)
        return nullptr;

    cursor = target;
    return target->GetData();
}

void* CMRListBase::Peek(Step step, const void* item) const
{
    const std::scoped_lock lock(m_linkLock);
    CMRListElem* from = step == Step::First || step == Step::Last ? &m_head : FindElement(item);
    const CMRListElem* target = from ? Neighbour(from, step) : nullptr;
    return target ? target->GetData() : nullptr;
}

void CMRListBase::Link(Step where, void* item)
{
    CMRListElem*& cursor = Cursor(kCallingThread);
    const std::scoped_lock lock(m_linkLock);
    // As the cursor stays, inserting X and then Y after A gives A, Y, X.
    if (where == Step::Next)
        LinkAfter(cursor, item);
    else
        LinkAfter(where == Step::Last && m_count > 0 ? m_head.GetPrev() : &m_head, item);
}

bool CMRListBase::LinkBeside(const void* neighbour, bool after, void* item)
{
    const std::scoped_lock lock(m_linkLock);
    CMRListElem* element = FindElement(neighbour);
    // Before the first item, GetPrev gives the head, and the new item becomes the first.
    if (element)
        LinkAfter(after ? element : element->GetPrev(), item);
    return element != nullptr;
}

void* CMRListBase::UnlinkAtCursor()
{
    CMRListElem*& cursor = Cursor(kCallingThread);
    const std::scoped_lock lock(m_linkLock);
    if (cursor == &m_head)
        return nullptr;

    void* item = cursor->GetData();
    Erase(cursor);
    // Erase has moved the cursor back. In A, B, C, removing B leaves it on A; removing A would
    // leave it on the head, so it goes on to B.
    if (cursor == &m_head && m_count > 0)
        cursor = m_head.GetNext();
    return item;
}

bool CMRListBase::Unlink(const void* item)
{
    const std::scoped_lock lock(m_linkLock);
    CMRListElem* element = FindElement(item);
    if (!element)
        return false;

    Erase(element);
    return true;
}

bool CMRListBase::SetItem(const void* item, void* replacement)
{
    const std::scoped_lock lock(m_linkLock);
    CMRListElem* element = FindElement(item);
    // The element stays, so cursors on it now see the replacement.
    if (element)
        element->SetData(replacement);
    return element != nullptr;
}

bool CMRListBase::Exchange(void* first, void* second)
{
    const std::scoped_lock lock(m_linkLock);
    CMRListElem* firstElement = FindElement(first);
    CMRListElem* secondElement = FindElement(second);
    if (!firstElement || !secondElement)
        return false;

    firstElement->SetData(secondElement->SetData(first));
    return true;
}

// Null means the shared cursor. This asks the host, so callers do it before they take the lock.
CMRListBase::TThreadCursor* CMRListBase::FindThreadCursor(int threadIndex)
{
    if (m_cursors == ListCursors::Shared)
        return nullptr;

    const int slot = threadIndex < 0 ? GetThreadIndex() : threadIndex;
    return slot >= 0 && slot < kThreadSlots ? &m_threads[slot] : nullptr;
}

CMRListElem*& CMRListBase::Cursor(int threadIndex)
{
    TThreadCursor* thread = FindThreadCursor(threadIndex);
    return thread ? thread->cursor : m_sharedCursor;
}

CMRListElem* CMRListBase::Neighbour(CMRListElem* from, Step step) const
{
    CMRListElem* target = step == Step::First || step == Step::Last ? &m_head : from;
    if (step != Step::Stay)
        target = step == Step::First || step == Step::Next ? target->GetNext() : target->GetPrev();
    // Reaching the head means that there is no such item, whichever way the step went.
    return target == &m_head ? nullptr : target;
}

// A linear search that stops at the first match, so an item linked twice is acted on at its first
// place. The caller holds the lock.
CMRListElem* CMRListBase::FindElement(const void* item) const
{
    CMRListElem* element = Neighbour(&m_head, Step::First);
    while (element && element->GetData() != item)
        element = Neighbour(element, Step::Next);
    return element;
}

// The ring owns its elements: this makes them and `Erase` deletes them.
void CMRListBase::LinkAfter(CMRListElem* element, void* item)
{
    new CMRListElem(element, item);
    ++m_count;
}

// Cursors step back, so that their next step reaches the item that followed. Saved cursors are forgotten.
void CMRListBase::Erase(CMRListElem* element)
{
    const auto stepBack = [element](CMRListElem*& cursor) {
        if (cursor == element)
            cursor = element->GetPrev();
    };

    stepBack(m_sharedCursor);
    std::ranges::replace(m_savedSharedCursors, element, nullptr);
    for (TThreadCursor& thread : m_threads)
    {
        stepBack(thread.cursor);
        std::ranges::replace(thread.saved, element, nullptr);
    }
    // With a walk on B in A, B, C, erasing B sets it back to A, and Advance then reaches C. This
    // has to come before the delete, while the element's links can still be read.
    for (CWalkBase* walk = m_walks; walk; walk = walk->m_nextWalk)
        stepBack(walk->m_cursor);

    delete element;
    --m_count;
}
