// Parameter buffers and the memory block.

#include "AudioEffects/Core/AudioEffect.h"
#include "AudioEffects/Core/MemoryStatus.h"
#include "Base/Text.h"

#include <cstring>

namespace
{
BufferCopy CopyOf(bool pending)
{
    return pending ? BufferCopy::Pending : BufferCopy::Data;
}

/// Writes the buffer's address into its memory block; null when there is no block with room for the header.
TMemoryBlockHeader* SignMemoryBlock(CAudioParameterBuffer* buffer)
{
    // A block smaller than the header is refused, as writing the address would run past its end.
    if (!buffer || buffer->GetBytes().size() < sizeof(TMemoryBlockHeader))
        return nullptr;

    auto* header = reinterpret_cast<TMemoryBlockHeader*>(buffer->GetData());
    header->buffer = buffer;
    return header;
}

/// Null when memory runs out.
template <typename TBuffer>
std::unique_ptr<TBuffer> MakeBuffer(TEffectID owner, const TBufferSpec& spec)
{
    std::unique_ptr<TBuffer> buffer;
    StatusOfAllocating([&] { buffer = std::make_unique<TBuffer>(owner, spec); });
    return buffer;
}
} // namespace

// Takes ownership in every case: a buffer that is not added is destroyed on return. A null buffer,
// which is also what a failed allocation in MakeBuffer yields, gives AE_ERR_MISSING.
int CAudioEffect::AddParameterBuffer(std::unique_ptr<CAudioParameterBuffer> buffer)
{
    if (!buffer)
        return AE_ERR_MISSING;

    const CBufferIteration iteration(*this);
    // IDs are unique within an effect; the buffer added first stays.
    if (FindParameterBuffer(buffer->GetID()))
        return AE_ALREADY_EXISTS;

    // m_ownedBuffers keeps the object alive, while m_parameterBuffers holds the plain pointer used
    // for lookup and iteration.
    return StatusOfAllocating(
        [&] { m_parameterBuffers.AddTail(m_ownedBuffers.emplace_back(std::move(buffer)).get()); });
}

int CAudioEffect::AddFloatParameterBuffer(const TBufferSpec& spec)
{
    return AddParameterBuffer(MakeBuffer<CAudioParameterFloatBuffer>(GetEffectID(), spec));
}

int CAudioEffect::AddShortParameterBuffer(const TBufferSpec& spec)
{
    return AddParameterBuffer(MakeBuffer<CAudioParameterShortBuffer>(GetEffectID(), spec));
}

int CAudioEffect::AddByteParameterBuffer(const TBufferSpec& spec)
{
    return AddParameterBuffer(MakeBuffer<CAudioParameterByteBuffer>(GetEffectID(), spec));
}

// The id is either a buffer's own or a cursor command. The methods below pass their id through
// here, so they accept First, Next and Current too; asking for a size with Next, for instance,
// works on the next buffer of the iteration.
CAudioParameterBuffer* CAudioEffect::FindParameterBuffer(int id)
{
    switch (id)
    {
    case BufferCursor::First:
        return FirstParameterBuffer();
    case BufferCursor::Next:
        return NextParameterBuffer();
    case BufferCursor::Current:
        return m_parameterBuffers.GetCurrent();
    default:
        return m_parameterBuffers.FindIf([id](const CAudioParameterBuffer* buffer) { return buffer->GetID() == id; });
    }
}

void CAudioEffect::BeginParameterBufferIteration()
{
    m_parameterBuffers.BeginIteration();
}

void CAudioEffect::EndParameterBufferIteration()
{
    m_parameterBuffers.EndIteration();
}

void CAudioEffect::ResetParameterBuffers()
{
    for (CAudioParameterBuffer* buffer : m_parameterBuffers.Walk())
        buffer->ApplyDefault();
}

// Gives -1 for an unknown buffer, so that an existing but empty one can still be told apart by its
// 0.
int CAudioEffect::GetParameterBufferSize(int id)
{
    const CAudioParameterBuffer* buffer = FindParameterBuffer(id);
    return buffer ? buffer->GetByteSize() : -1;
}

int CAudioEffect::GetParameterBufferLength(int id)
{
    const CAudioParameterBuffer* buffer = FindParameterBuffer(id);
    return buffer ? buffer->GetElementCount() : -1;
}

int CAudioEffect::GrowParameterBuffer(int id, int bytes)
{
    CAudioParameterBuffer* buffer = FindParameterBuffer(id);
    return buffer ? buffer->Grow(bytes) : -1;
}

bool CAudioEffect::HasParameterBufferFlags(int id, uint32_t flags)
{
    const CAudioParameterBuffer* buffer = FindParameterBuffer(id);
    return buffer && buffer->HasFlags(flags);
}

int CAudioEffect::SetParameterBufferText(const char* text, int id, bool pending)
{
    CAudioParameterBuffer* buffer = FindParameterBuffer(id);
    // Text lives in byte buffers only; for a missing buffer or another type nothing is written and
    // the result is 0.
    if (!buffer || buffer->GetType() != BufferType::Byte)
        return 0;

    text = text ? text : "";
    // The terminator is stored as well, so "abc" writes 4 bytes and null text writes 1. The buffer
    // may be resized to fit.
    return buffer->WriteData(text, static_cast<int>(std::strlen(text)) + 1, 0, 1, /*resize*/ true, CopyOf(pending));
}

void CAudioEffect::GetParameterBufferText(char* text, int id, int size)
{
    const CAudioParameterBuffer* buffer = FindParameterBuffer(id);
    // One byte is held back for the terminator: a size of 16 reads at most 15 characters. If a
    // condition fails, text is left untouched.
    if (text && size > 0 && buffer && buffer->GetType() == BufferType::Byte)
        text[buffer->ReadData(text, size - 1)] = '\0';
}

// Looks up a buffer and takes a reference to it, optionally asking for a minimum size. Each output
// pointer may be null.
void* CAudioEffect::GetParameterBufferData(int id, int* bytes, int minBytes, int* foundId, char* name, int nameSize)
{
    CAudioParameterBuffer* buffer = FindParameterBuffer(id);
    uint8_t* data = buffer ? buffer->GetData(minBytes / buffer->GetElementSize()) : nullptr;
    // A buffer that is still smaller than requested yields null instead of a block that the caller
    // would overrun.
    if (data && minBytes > buffer->GetByteSize())
        data = nullptr;

    // The reference is taken whenever the buffer exists, even if the data is null. The caller
    // therefore owes a ReleaseParameterBuffer whenever foundId is not -1.
    if (buffer)
        buffer->AddRef();
    // Three outcomes can be told apart: a size with data, 0 for a buffer that gave no data, and -1
    // for no buffer.
    if (bytes)
        *bytes = data ? buffer->GetByteSize() : (buffer ? 0 : -1);
    if (foundId)
        *foundId = buffer ? buffer->GetID() : -1;
    if (name && nameSize > 0)
        SafeStrCopy(name, buffer ? buffer->GetName() : "", nameSize);
    return data;
}

// Gives back one reference taken by GetParameterBufferData or LockMemoryBlock.
int CAudioEffect::ReleaseParameterBuffer(int id)
{
    CAudioParameterBuffer* buffer = FindParameterBuffer(id);
    if (!buffer)
        return AE_ERR_MISSING;

    buffer->Release();
    return AE_OK;
}

// Writes from index 0 with an element size of 1, so the data is plain bytes, and at once rather
// than as pending.
int CAudioEffect::SetParameterBufferData(int id, const void* data, int bytes, bool resize)
{
    return SetParameterBufferDataAt(id, data, bytes, 0, 1, resize, /*pending*/ false);
}

int CAudioEffect::SetParameterBufferDataAt(int id, const void* data, int bytes, int index, int elementSize, bool resize,
                                           bool pending)
{
    CAudioParameterBuffer* buffer = FindParameterBuffer(id);
    const int written = buffer ? buffer->WriteData(data, bytes, index, elementSize, resize, CopyOf(pending)) : 0;
    // A partial write counts as a failure, although the part that fitted may already be in the
    // buffer.
    return written == bytes ? AE_OK : AE_ERR_MISSING;
}

void* CAudioEffect::LockMemoryBlock(bool tryOnly)
{
    // The count is raised before the check, so the test and the claim are one step. Each path that
    // returns null lowers it again.
    const bool wasHeld = m_memoryBlockLocks++ > 0;
    // With tryOnly, a block that is already held gives null; without it, locks may nest. The
    // header is signed anew on each successful lock.
    TMemoryBlockHeader* header = wasHeld && tryOnly ? nullptr : SignMemoryBlock(FindParameterBuffer(kMemoryBlockId));
    if (header)
        header->buffer->AddRef();
    else
        --m_memoryBlockLocks;
    return header;
}

bool CAudioEffect::ResetMemoryBlock()
{
    CAudioParameterBuffer* buffer = FindParameterBuffer(kMemoryBlockId);
    if (!buffer)
        return false;

    // The defaults overwrite the whole block, including the header, so the address has to be
    // written again afterwards. The lock count does not change.
    buffer->ApplyDefault();
    SignMemoryBlock(buffer);
    return true;
}

// The address in the header is not trusted: loading settings overwrites it, and growing moves the block.
void CAudioEffect::UnlockMemoryBlock(void* data)
{
    // The buffer is found by its id and not through the passed data, which is only tested for
    // null. The count falls only if a reference was really released, which keeps the two in step.
    if (data && ReleaseParameterBuffer(kMemoryBlockId) == AE_OK)
        --m_memoryBlockLocks;
}
