#pragma once

#include "Base/Memory.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstdint>
#include <span>
#include <type_traits>
#include <utility>

/// An array of plain values that owns its block of `MyAlloc`. Allocation reports failure and never throws.
/// It is a contiguous range, so it converts to `std::span`.
template <typename T>
class CBuffer
{
    static_assert(std::is_trivially_copyable_v<T>);

public:
    CBuffer() = default;
    CBuffer(CBuffer&& other) noexcept { Swap(other); }
    CBuffer& operator=(CBuffer&& other) noexcept
    {
        CBuffer(std::move(other)).Swap(*this);
        return *this;
    }
    ~CBuffer() { MyFree(m_data); }

    /// Replaces the content by `count` new elements. False, and empty, when they cannot be had.
    [[nodiscard]] bool Allocate(int64_t count, MemoryKind kind = MemoryKind::Zeroed)
    {
        Release();
        if (count < 1 || count > kMaxCount)
            return false;

        m_data = static_cast<T*>(MyAlloc(static_cast<int>(count * sizeof(T)), kind));
        m_count = m_data ? static_cast<int>(count) : 0;
        return m_data != nullptr;
    }

    /// Makes room for at least `count` elements, keeping the content. False, and unchanged, on failure.
    [[nodiscard]] bool Grow(int64_t count, MemoryKind kind = MemoryKind::Zeroed)
    {
        if (count <= m_count)
            return true;

        CBuffer larger;
        if (!larger.Allocate(count, kind))
            return false;

        std::copy(begin(), end(), larger.begin());
        Swap(larger);
        return true;
    }

    void Release() { CBuffer().Swap(*this); }
    void Zero() { MyMemZero(m_data, size() * sizeof(T)); }
    int Count() const { return m_count; }

    T& operator[](ptrdiff_t index) { return m_data[Checked(index)]; }
    const T& operator[](ptrdiff_t index) const { return m_data[Checked(index)]; }

    T* data() { return m_data; }
    const T* data() const { return m_data; }
    size_t size() const { return static_cast<size_t>(m_count); }
    bool empty() const { return m_count == 0; }
    T* begin() { return m_data; }
    const T* begin() const { return m_data; }
    T* end() { return m_data + m_count; }
    const T* end() const { return m_data + m_count; }

private:
    static constexpr int64_t kMaxCount = INT_MAX / sizeof(T);

    ptrdiff_t Checked(ptrdiff_t index) const
    {
        assert(index >= 0 && index < m_count);
        return index;
    }

    void Swap(CBuffer& other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_count, other.m_count);
    }

    T* m_data = nullptr;
    int m_count = 0;
};
