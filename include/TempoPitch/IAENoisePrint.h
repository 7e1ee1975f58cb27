#pragma once

#include <TempoPitch/Abi.h>

/// That many 32-bit arguments whose meaning belongs to other modules.
template <int kCount>
struct TArgumentWords
{
    uint32_t words[kCount];
};

/// Takes the noise print of the family's restoration effects. This module has none of them.
class IAENoisePrint
{
public:
    /// 0: Whether a print was taken.
    virtual bool AE_CALL Analyse(TArgumentWords<26> arguments) = 0;
    /// 1: 0 without a print.
    virtual int AE_CALL GetResult(TArgumentWords<7> arguments) = 0;

protected:
    ~IAENoisePrint() = default;
};
