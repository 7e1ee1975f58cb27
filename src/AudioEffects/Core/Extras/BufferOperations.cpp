/*
 * Reads, compares and stores whole parameter buffers by id. Most functions look the buffer up in a
 * CAudioEffect and work on it directly. The two for a single number go through AccessFloat64
 * instead, which needs only IAudioEffect and pairs getting the data with its release.
 */
#include "AudioEffects/Core/Extras/BufferOperations.h"

namespace
{
template <typename TAccess>
void AccessFloat64(IAudioEffect& effect, int id, TAccess access)
{
    int bytes = -1;
    void* data = effect.GetParameterBufferData(id, &bytes);
    if (data && bytes == sizeof(double))
        access(data);
    // The release depends on the size alone, so a buffer of the wrong size, which `access` never
    // saw, is still released. A size left at -1 means that there is nothing to give back.
    if (bytes >= 0)
        effect.ReleaseParameterBuffer(id);
}
} // namespace

bool HasNonZeroSamples(CAudioEffect& effect, int id, int maxCount)
{
    const CAudioParameterBuffer* buffer = effect.FindParameterBuffer(id);
    if (!buffer || buffer->GetType() != BufferType::Float)
        return false;

    // A limit below 1 means all elements, and a larger one than the buffer holds is cut to its
    // length.
    const int count = maxCount < 1 ? buffer->GetElementCount() : std::min(maxCount, buffer->GetElementCount());
    for (int index = 0; index < count; ++index)
    {
        if (!IsNear(buffer->GetValueAt(index), 0.0))
            return true;
    }
    return false;
}

void* GetParameterBufferElements(CAudioEffect& effect, int id, int minElements, int* count)
{
    CAudioParameterBuffer* buffer = effect.FindParameterBuffer(id);
    void* data = buffer ? buffer->GetData(minElements) : nullptr;
    // Read after GetData, which may have grown the buffer.
    if (count)
        *count = data ? buffer->GetElementCount() : 0;
    return data;
}

int StoreBufferAsDefault(CAudioEffect& effect, int id)
{
    CAudioParameterBuffer* buffer = effect.FindParameterBuffer(id);
    // The buffer's current content becomes its own default. A missing buffer and a default that
    // was not stored give the same status.
    return buffer && buffer->SetDefaultData(buffer->GetData(), buffer->GetByteSize()) > 0 ? AE_OK : AE_ERR_MISSING;
}

int ApplyBufferDefault(CAudioEffect& effect, int id)
{
    CAudioParameterBuffer* buffer = effect.FindParameterBuffer(id);
    if (!buffer)
        return AE_ERR_MISSING;

    buffer->ApplyDefault();
    return AE_OK;
}

int CompareParameterBuffers(CAudioEffect& effect, int id, CAudioEffect* other)
{
    if (!other)
        return AE_ERR_NULL_ARGUMENT;

    const CAudioParameterBuffer* ours = effect.FindParameterBuffer(id);
    const CAudioParameterBuffer* theirs = other->FindParameterBuffer(id);
    if (!ours || !theirs)
        return AE_ERR_MISSING;
    // Lengths are compared first, so buffers that differ in both length and type answer
    // AE_LENGTHS_DIFFER.
    if (ours->GetElementCount() != theirs->GetElementCount())
        return AE_LENGTHS_DIFFER;
    if (ours->GetType() != theirs->GetType())
        return AE_ERR_TYPE_MISMATCH;

    for (int index = 0; index < ours->GetElementCount(); ++index)
    {
        // The first difference decides: 1, 2, 3 here against 1, 5, 0 there answers
        // AE_OTHER_LARGER.
        if (theirs->GetValueAt(index) != ours->GetValueAt(index))
            return theirs->GetValueAt(index) > ours->GetValueAt(index) ? AE_OTHER_LARGER : AE_OTHER_SMALLER;
    }
    return AE_EQUAL;
}

double GetFloat64Parameter(IAudioEffect& effect, int id)
{
    double value = 0.0;
    AccessFloat64(effect, id, [&](const void* data) { MyMemCopy(&value, data, sizeof value); });
    return value;
}

void SetFloat64Parameter(IAudioEffect& effect, int id, double value)
{
    AccessFloat64(effect, id, [&](void* data) { MyMemCopy(data, &value, sizeof value); });
}
