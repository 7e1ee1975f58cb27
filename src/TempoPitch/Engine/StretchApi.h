#pragma once

/// The stretching engine as the framework and the effects see it. Everything here runs on the thread that calculates
/// the effect. The state of a stream lives in its fill context.

#include <TempoPitch/AutomationQuery.h>
#include <TempoPitch/FillContext.h>

/// All that the engine knows of the effect it works for.
class IStretchClient
{
public:
    virtual int SampleRate() = 0;

    /// The value of a `ParameterId`; 0 for one that the effect does not have.
    virtual double ParameterValue(int id) = 0;

    /// Has the host write the value of a control into the query, which stays as it is when there is no automation.
    virtual void QueryAutomation(TAutomationQuery& query) = 0;

    /// Fills the context's fill buffer and brings the markers of that audio, as `CAsynchFillContext::PullFromSource`.
    /// Answers the bytes at its start that got input; silence follows them.
    virtual int PullInput(int64_t position, float value) = 0;

    /// The frame of its input that the effect's next pull begins with, in a count that goes on while other ways play in
    /// the effect's place.
    virtual int64_t NextInputFrame() = 0;

    /// Whether audio was heard before an engine that starts now, which its input would have played next: its first
    /// block then fades in from that input rather than cutting into it.
    virtual bool StartsAfterHeardInput() { return false; }
    /// Whether the effect was switched on during play since its last engine started, once: its count of its input
    /// starts again then, though its input was heard dry up to the frame that the engine starts from.
    virtual bool TakeSwitchOnInPlay() { return false; }

protected:
    ~IStretchClient() = default;
};

/// Produces the block that the context describes: output buffer and length, sample format, engine mode, tempo, pitch,
/// formant and options. The context must have an engine handle. Writes the whole block, with silence where it has
/// nothing else. Answers the number of samples, or `AE_ERR_MISSING` when the engine cannot be allocated or waited the
/// whole block for the input that its first grains read.
int ProcessStretchBlock(CAsynchFillContext* context, IStretchClient& client);

/// Makes and frees the engine and the input ring of a context. The effect creates it with `new` before its first block.
class CStretchEngineHandle
{
public:
    explicit CStretchEngineHandle(CAsynchFillContext* owner) : m_owner(owner) {}

    /// Forgets the context; nothing happens through the handle afterwards.
    void Clear() { m_owner = nullptr; }

    /// Gives the context whichever of the two it lacks. False when that fails.
    bool Allocate();
    /// Hands both to the background deleter.
    void Free();
    /// Hands the engine alone over. The ring keeps the input that has not been played.
    void FreeEngine();
    /// Drops the input that was read ahead; the next block starts a new stream.
    void ResetRing();

private:
    CAsynchFillContext* m_owner;
};

// Both do nothing for a context without a handle.
void FreeStretchEngines(CAsynchFillContext* context);
void ResetStretchFifo(CAsynchFillContext* context);

/// Tells the engine that the material ends at a source frame. `value` is the time ratio; 0 and a negative position are
/// ignored.
void SetPitchPointAt(CAsynchFillContext* context, int64_t position, float value);

// The host's markers, through the marker source of the context's host. Without one these do nothing.

void ReleaseHostMarkerItem(void* item, CAsynchFillContext* context);
int PassMarkerToHost(CAsynchFillContext* context, int64_t frame, const char* typeName, int hostWord1, int hostWord2);

/// The end markers among a context's pending items, in frames from the start of the last fill; -1 where there is none.
struct TEndMarkers
{
    int64_t dataEnd = -1;
    int64_t loopEnd = -1;
    int64_t dataEndSecond = -1;

    bool Found() const { return dataEnd >= 0 || loopEnd >= 0; }
};

TEndMarkers FindDataEndAndLoopEnd(CAsynchFillContext* context);

/// The kinds of object that the engine gives up. Each kind has its own limit of deletions in flight.
enum class ReleasedKind
{
    Ring,
    Engine,
};

/// Takes an object over, to call `destroy` on it later on another thread; false leaves that to the caller.
using TBackgroundDeleter = bool (*)(ReleasedKind kind, void* object, void (*destroy)(void*));

/// The door to the module's threads. Until it is set, and with null, objects are destroyed at once.
void SetBackgroundDeleter(TBackgroundDeleter deleter);
