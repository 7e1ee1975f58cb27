#pragma once

#include "AudioEffects/Core/Parameter.h"
#include "AudioEffects/Core/ParameterBlock.h"

enum class BufferType : int
{
    Float = 2,
    Short = 5,
    Byte = 8,
};

/// Which of a parameter buffer's two blocks is meant. Writers may fill the pending copy and leave the data alone.
enum class BufferCopy
{
    Data,
    Pending,
};

/// The id of the parameter buffer that serves an effect as its memory block.
inline constexpr int kMemoryBlockId = 48;

/// How a memory block begins.
struct TMemoryBlockHeader
{
    int32_t channelCount;
    int32_t frameCount;
    int32_t positions[2];
    uint32_t reserved1[2];
    class CAudioParameterBuffer* buffer; ///< The buffer that holds the block.
};

AE_CHECK_OFFSET(TMemoryBlockHeader, buffer, 24);

/// Describes a parameter buffer. Both counts are elements.
struct TBufferSpec
{
    int id;
    const char* name;
    int count = 0;
    const void* defaultData = nullptr;
    int defaultCount = 0;
    uint32_t flags = 0;
};

/// An array parameter. It takes no lock, and no copy runs past either block.
class CAudioParameterBuffer : public CAudioParameter
{
public:
    virtual ~CAudioParameterBuffer() = default;

    virtual BufferType GetType() const = 0;
    /// An element as a float; 0 beyond the end.
    virtual float GetValueAt(int index) const = 0;

    int GetElementSize() const { return m_elementSize; }
    int GetByteSize(BufferCopy copy = BufferCopy::Data) const { return Block(copy).Size(); }
    int GetElementCount(BufferCopy copy = BufferCopy::Data) const { return GetByteSize(copy) / m_elementSize; }
    bool IsValidIndex(int index) const { return index >= 0 && index < GetElementCount(); }

    /// The block, after growing the data to `minElements`; null when that failed.
    uint8_t* GetData(int minElements = 0, BufferCopy copy = BufferCopy::Data);
    std::span<const uint8_t> GetBytes(BufferCopy copy = BufferCopy::Data) const { return Block(copy).Bytes(); }
    /// Appends zeros, or cuts the data short for a negative count, and answers the size.
    int Grow(int bytes);

    /// Writes at an element of the caller's size and answers the bytes written. The block grows as needed; with
    /// `resize` it ends where the writing does.
    int WriteData(const void* source, int bytes, int index, int elementSize, bool resize,
                  BufferCopy copy = BufferCopy::Data);
    /// Answers the bytes read.
    int ReadData(void* destination, int bytes, int index = 0, int elementSize = 1) const;

    bool HasPending() const { return m_pending.Size() > 0; }
    void FreePending() { m_pending.Release(); }

    /// Both answer the bytes copied.
    int SetDefaultData(const void* source, int bytes);
    int ReadDefaultData(void* destination, int bytes) const;
    /// Fills the data with the default, and with zeros beyond it.
    void ApplyDefault();

protected:
    CAudioParameterBuffer(TEffectID owner, const TBufferSpec& spec, int elementSize);

private:
    const CParameterBlock& Block(BufferCopy copy) const { return copy == BufferCopy::Data ? m_data : m_pending; }

    int m_elementSize;
    CParameterBlock m_data;
    CBuffer<uint8_t> m_default;
    CParameterBlock m_pending;
};

template <typename TElement, BufferType kType>
class CTypedParameterBuffer final : public CAudioParameterBuffer
{
public:
    CTypedParameterBuffer(TEffectID owner, const TBufferSpec& spec)
        : CAudioParameterBuffer(owner, spec, sizeof(TElement))
    {
    }

    BufferType GetType() const override { return kType; }

    float GetValueAt(int index) const override
    {
        TElement element{};
        if (IsValidIndex(index))
            ReadData(&element, sizeof element, index, sizeof element);
        return element;
    }
};

using CAudioParameterFloatBuffer = CTypedParameterBuffer<float, BufferType::Float>;
using CAudioParameterShortBuffer = CTypedParameterBuffer<int16_t, BufferType::Short>;
using CAudioParameterByteBuffer = CTypedParameterBuffer<uint8_t, BufferType::Byte>;
