#pragma once

#include "AudioEffects/Core/AudioEffect.h"

#include <TempoPitch/IAEAnalyse.h>

#include <vector>

namespace host
{
/// An effect that only receives the pitch analyser's records. None of the module's own has a buffer for them.
class CPitchTable final : public CAudioEffect
{
public:
    static constexpr int kBufferId = 1;
    static constexpr int kCountId = 1;

    CPitchTable() : CAudioEffect(0, 0, nullptr)
    {
        AddByteParameterBuffer({kBufferId, "records", sizeof(TPitchAnalysisRecord)});
        AddParameter({kCountId, "count", 0, 1e7f, 0});
    }

    TPitchAnalysisTarget target{this, kBufferId, kCountId};

    std::vector<TPitchAnalysisRecord> Records()
    {
        int bytes = 0;
        const auto* first = static_cast<const TPitchAnalysisRecord*>(GetParameterBufferData(kBufferId, &bytes));
        const size_t count = std::min(static_cast<size_t>(GetParameterValueByID(kCountId)), bytes / sizeof *first);
        std::vector<TPitchAnalysisRecord> records(first, first + count);
        ReleaseParameterBuffer(kBufferId);
        return records;
    }

    /// The records, which the analyser's next ones then replace.
    std::vector<TPitchAnalysisRecord> TakeRecords()
    {
        std::vector<TPitchAnalysisRecord> records = Records();
        SetParameterValueByID(kCountId, 0, false);
        return records;
    }
};
} // namespace host
