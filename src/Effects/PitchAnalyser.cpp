/*
 * Turns the analysed audio into a table of pitch records held in another effect's parameter
 * buffer. Init prepares the detector; each Analyse call then feeds it a block, which adds marks to
 * the store, and converts the marks not yet taken into records. The position in the store carries
 * over between calls, so no mark is written twice.
 */
#include "Effects/PitchAnalyser.h"

#include <TempoPitch/IAudioEffect.h>

#include <cmath>
#include <new>

namespace
{
constexpr int kFlushBlocks = 10;
constexpr float kVoicedFrom = 0.1f;
constexpr int kRecordBytes = sizeof(TPitchAnalysisRecord);

int RecordCount(const TPitchAnalysisTarget& target)
{
    constexpr int kMostRecords = INT_MAX / kRecordBytes;
    // The count is stored as a float, so adding 0.5 rounds it: 2.9 gives 3. Negative values and
    // NaN give 0, and the cap keeps the table's size in bytes within an int.
    const double count = target.effect->GetParameterValueByID(target.countId) + 0.5;
    return count > 0 ? static_cast<int>(std::min<double>(count, kMostRecords)) : 0;
}
} // namespace

bool CAEAnalyse_PitchDetetction::Init(void*, int* blockFrames)
{
    SetScale(1);
    m_nextMark = 0;
    if (blockFrames)
        *blockFrames = kDefaultBlockFrames;
    return SetUpAnalysis(m_analysis, {.options = PitchOption::Offline, .sampleRate = SampleRate(), .version = 2});
}

bool CAEAnalyse_PitchDetetction::Analyse(void* target)
{
    Detect(FramesInBlock());

    // Silence pushes out the marks that the detector still holds back.
    for (int block = 0; IsFinished() && block < kFlushBlocks; ++block)
    {
        std::ranges::fill(Buffer(0), 0.0f);
        Detect(static_cast<int>(Buffer(0).size()) / ChannelsInBuffer());
    }
    return target && AppendRecords(*static_cast<const TPitchAnalysisTarget*>(target));
}

void CAEAnalyse_PitchDetetction::Detect(int frames)
{
    const std::span<float> samples = Buffer(0);
    int channels = ChannelsInBuffer();
    if (channels > 2)
    {
        // Only the first channel is kept, packed to the front in place. With 6 channels, sample 6
        // moves to 1 and sample 12 to 2; reading never falls behind writing, so nothing unread is
        // overwritten.
        for (int frame = 0; frame < frames; ++frame)
            samples[frame] = samples[frame * channels];
        channels = 1;
    }
    m_analysis.detector.Process(samples.first(frames * channels), channels, FirstFrame(), m_analysis.store);
}

bool CAEAnalyse_PitchDetetction::AppendRecords(const TPitchAnalysisTarget& target)
{
    IAudioEffect* const effect = target.effect;
    if (!effect)
        return false;

    // The size stays -1 unless the call sets it, so the buffer is released whenever a size came
    // back, even with a null pointer.
    int bytes = -1;
    const bool writable = effect->GetParameterBufferData(target.bufferId, &bytes) != nullptr;
    if (writable)
        WriteRecords(target);
    if (bytes >= 0)
        effect->ReleaseParameterBuffer(target.bufferId);
    return writable;
}

void CAEAnalyse_PitchDetetction::WriteRecords(const TPitchAnalysisTarget& target)
{
    // Many at a time: the table may be another module's, which moves all of it for each write.
    std::array<TPitchAnalysisRecord, 256> records;
    int index = RecordCount(target);
    // Marks before the store's beginning can no longer be read and are skipped.
    m_nextMark = std::max(m_nextMark, m_analysis.store.Begin());
    while (m_nextMark < m_analysis.store.MarkCount())
    {
        // 600 new marks go out as 256, 256 and 88.
        const int count =
            static_cast<int>(std::min<int64_t>(m_analysis.store.MarkCount() - m_nextMark, records.size()));
        std::generate_n(records.begin(), count, [this] { return TakeRecord(); });
        target.effect->SetParameterBufferDataAt(target.bufferId, records.data(), count * kRecordBytes, index,
                                                kRecordBytes, false, false);
        index += count;
    }
    // The count is raised only after the records are in place.
    target.effect->SetParameterValueByID(target.countId, static_cast<float>(index), true);
}

TPitchAnalysisRecord CAEAnalyse_PitchDetetction::TakeRecord()
{
    const bool first = m_nextMark == 0;
    const TPitchMark& mark = m_analysis.store[m_nextMark++];
    // Times are in samples: marks 240 apart at 48000 Hz give 200 Hz. Mark 0 has no predecessor, so
    // its frequency is 0 and the old time is ignored.
    const double period = mark.Time() - std::exchange(m_previousTime, mark.Time());

    TPitchAnalysisRecord record{};
    record.position = mark.position;
    record.frequency = !first && period > 0 ? static_cast<float>(m_analysis.store.SampleRate() / period) : 0;
    record.amplitude = mark.amplitude;
    record.voiced = mark.voicing >= kVoicedFrom;
    return record;
}

IAEAnalyse* CreatePitchDetectionAnalyser(IAudioEffect* effect)
{
    return new (std::nothrow) CAEAnalyse_PitchDetetction(effect);
}

void DeletePitchDetectionAnalyser(IAEAnalyse* analyser)
{
    // The cast is unchecked, so the pointer must come from CreatePitchDetectionAnalyser; null is
    // harmless.
    delete static_cast<CAEAnalyse_PitchDetetction*>(analyser);
}
