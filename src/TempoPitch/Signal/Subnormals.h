#pragma once

#include <pmmintrin.h>

/// Subnormal numbers, which decaying audio is full of, count as zero for a scope: they are many times slower.
class CFlushSubnormals
{
public:
    CFlushSubnormals() { _mm_setcsr(m_before | _MM_FLUSH_ZERO_ON | _MM_DENORMALS_ZERO_ON); }
    CFlushSubnormals(const CFlushSubnormals&) = delete;
    CFlushSubnormals& operator=(const CFlushSubnormals&) = delete;
    ~CFlushSubnormals() { _mm_setcsr(m_before); }

private:
    unsigned m_before = _mm_getcsr();
};
