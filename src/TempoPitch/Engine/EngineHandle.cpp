/*
 * Creates and frees the ring and the engine of a handle's owner, passing deletion to a background
 * deleter where one is set. The engine is built on a reference to the ring, so the ring is created
 * first and let go last, and ResetRing drops the engine before it resets the ring. The free
 * functions do nothing for a context that lacks the handle or ring they need.
 */
#include "TempoPitch/Engine/StretchEngine.h"

#include <atomic>
#include <new>

namespace
{
std::atomic<TBackgroundDeleter> g_backgroundDeleter;

/// Freeing an engine's many buffers is kept off the audio thread where that is possible.
template <typename TObject>
void DeleteInBackground(TObject*& place, ReleasedKind kind)
{
    TObject* object = std::exchange(place, nullptr);
    // Read once, so that the pointer tested is the one called; when it answers false, the object
    // is deleted here.
    const TBackgroundDeleter deleter = g_backgroundDeleter;
    if (object && !(deleter && deleter(kind, object, [](void* released) { delete static_cast<TObject*>(released); })))
        delete object;
}
} // namespace

void SetBackgroundDeleter(TBackgroundDeleter deleter)
{
    g_backgroundDeleter = deleter;
}

bool CStretchEngineHandle::Allocate()
{
    if (!m_owner)
        return false;

    if (!m_owner->ring)
        m_owner->ring = new (std::nothrow) CInputRing;
    if (m_owner->ring && !m_owner->engine)
        m_owner->engine = new (std::nothrow) CStretchEngine(*m_owner->ring);
    m_owner->enginesAllocated = true;
    return m_owner->engine != nullptr;
}

void CStretchEngineHandle::Free()
{
    if (!m_owner)
        return;

    FreeEngine();
    DeleteInBackground(m_owner->ring, ReleasedKind::Ring);
    m_owner->enginesAllocated = false;
}

void CStretchEngineHandle::FreeEngine()
{
    if (m_owner)
        DeleteInBackground(m_owner->engine, ReleasedKind::Engine);
}

void CStretchEngineHandle::ResetRing()
{
    FreeEngine();
    if (m_owner && m_owner->ring)
        m_owner->ring->Reset();
}

void FreeStretchEngines(CAsynchFillContext* context)
{
    if (context && context->engineHandle)
        context->engineHandle->Free();
}

void ResetStretchFifo(CAsynchFillContext* context)
{
    if (context && context->engineHandle)
        context->engineHandle->ResetRing();
}

void SetPitchPointAt(CAsynchFillContext* context, int64_t position, float value)
{
    // The value only decides whether the position counts: if it is near 0 or not a number, the
    // call does nothing.
    if (context && context->ring && position >= 0 && std::abs(value) >= 1e-6f)
        context->ring->SetPendingEnd(position);
}
