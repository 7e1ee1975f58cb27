#pragma once

#include <TempoPitch/HostServices.h>

/// The start of the data behind a source descriptor of `SourceType::Object` or `SourceType::Track`. It is the host's.
struct THostSourceRecord
{
    int32_t hostWords[4];
    int32_t object;
    int32_t moreHostWords[2];
    int32_t track;
};

AE_CHECK_OFFSET(THostSourceRecord, object, 16);
AE_CHECK_OFFSET(THostSourceRecord, track, 28);

/// Tell the host that the record's object, or its track, sounds different from here on. False when there is no such
/// handle or nobody to tell; either pointer may be null.
bool NotifyHostObjectChanged(const THostSourceRecord* record, IAudioEffectHost* host);
bool NotifyHostTrackChanged(const THostSourceRecord* record, IAudioEffectHost* host);
