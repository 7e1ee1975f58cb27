#pragma once

/// The lengths with which the pitch detector works: powers of two that follow the octave of the sample rate.
struct TPitchSizes
{
    int block = 0; ///< The input samples that are decimated together: 4,096 at 44.1 kHz.
    int frame = 0; ///< The decimated samples of one analysis frame, and of one such block: 1,024.
    int hop = 0;   ///< The decimated samples from one frame to the next: 32.

    int Decimation() const { return block / frame; }
};
