/*
 * Converts pitch shifts to resampling factors and finds common divisors and multiples.
 */
#include "TempoPitch/Signal/Utilities.h"

#include <cmath>

double SemitonesToResampleFactor(double semitones)
{
    return std::exp2(-semitones / 12);
}

int64_t Gcd64(int64_t first, int64_t second)
{
    return second == 0 ? first : Gcd64(second, first % second);
}

int64_t Lcm64(int64_t first, int64_t second)
{
    const int64_t divisor = Gcd64(first, second);
    // Dividing first avoids the larger product of both inputs.
    return divisor == 0 ? 0 : first / divisor * second;
}
