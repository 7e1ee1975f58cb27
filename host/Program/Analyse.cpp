#include "host/Program/Analyse.h"

#include "host/AudioFile.h"
#include "host/Effect.h"
#include "host/Program/Format.h"
#include "host/Program/PitchTable.h"
#include "host/Program/Wav.h"

#include <ostream>

namespace host
{
namespace
{
std::vector<TPitchAnalysisRecord> FindPitch(const TAudio& audio)
{
    CStandInHost standIn;
    const CAudioFile file(standIn, audio);
    const CModule module;
    const TEffectPtr effect = CreateEffect(module, EffectId::TempoPitch, MakeFormat(standIn, audio.sampleRate));
    CPitchTable table;

    IAEAnalyse* const analyser = effect->CreateAnalysis(kPitchAnalysis);
    const bool done = analyser && analyser->Run({file.Description(), 0, audio.Frames(), &table.target});
    effect->DeleteAnalysis(analyser);
    if (!done)
        throw std::runtime_error("the module could not analyse this audio");
    return table.Records();
}
} // namespace

void Analyse(const std::string& inputFile, std::ostream& output)
{
    const TAudio audio = ReadWav(inputFile).audio;
    const std::vector<TPitchAnalysisRecord> records = FindPitch(audio);

    std::string table = "seconds,hertz,amplitude,voiced\n";
    for (const TPitchAnalysisRecord& record : records)
    {
        // The analyser also marks the silence with which it empties its detector.
        if (record.position < audio.Frames())
            table += Format("%.5f,%.2f,%.4f,%d\n", static_cast<double>(record.position) / audio.sampleRate,
                            record.frequency, record.amplitude, record.voiced);
    }
    output << table;
}
} // namespace host
