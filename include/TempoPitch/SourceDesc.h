#pragma once

#include <TempoPitch/Abi.h>

/// The host's description of one of its audio sources. Fields without a meaning here are passed through unchanged.
struct TAESourceDesc
{
    int sampleRate;
    uint32_t flags;
    int channelCount; ///< The channel count to use when the source itself reports a single channel.
    int hostWord3;
    int64_t frameCount;
    int handle; ///< 0 when the record names no source.
    int hostWord7;
};

AE_CHECK_SIZE(TAESourceDesc, 32);
AE_CHECK_OFFSET(TAESourceDesc, channelCount, 8);
AE_CHECK_OFFSET(TAESourceDesc, frameCount, 16);
AE_CHECK_OFFSET(TAESourceDesc, handle, 24);

/// What the host's source-information service says of a source, and what its audio service opens a reader from.
struct TAEReaderOpenInfo
{
    int hostWord0;
    int hostWord1;
    int bytesPerSample;
    int channelCount;
    int handle; ///< 0 when the source cannot be read.
    int hostWord5;
};

AE_CHECK_SIZE(TAEReaderOpenInfo, 24);
AE_CHECK_OFFSET(TAEReaderOpenInfo, bytesPerSample, 8);
AE_CHECK_OFFSET(TAEReaderOpenInfo, handle, 16);

/// The host's details of a source under an effect.
struct TAESourceDetails
{
    int hostWords[12];
    int handle; ///< 0 when the record names no source.
    int hostWord13;
};

AE_CHECK_SIZE(TAESourceDetails, 56);
AE_CHECK_OFFSET(TAESourceDetails, handle, 48);
