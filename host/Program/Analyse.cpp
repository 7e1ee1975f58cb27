#include "host/Program/Analyse.h"

#include "host/AudioFile.h"
#include "host/Effect.h"
#include "host/Program/Format.h"
#include "host/Program/Interrupt.h"
#include "host/Program/PitchTable.h"
#include "host/Program/Wav.h"

#include <exception>
#include <ostream>

namespace host
{
namespace
{
/// Samples are read from the file this many at a time.
constexpr size_t kWindowSamples = size_t{1} << 16;

/// A WAV file that the analyser reads one sample at a time, through a window that moves along with it.
class CWavContent final : public IAudioContent
{
public:
    explicit CWavContent(CWavReader& reader) : m_reader(reader), m_window(kWindowSamples) {}

    int Channels() const override { return m_reader.Shape().channels; }
    int SampleRate() const override { return m_reader.Shape().sampleRate; }
    int64_t Frames() const override { return m_reader.Frames(); }

    float Sample(int64_t index) override
    {
        if (index < m_first || index >= m_first + std::ssize(m_window))
            Move(index);
        return m_window[static_cast<size_t>(index - m_first)];
    }

    /// Throws what made a read fail.
    void Check() const
    {
        if (m_failure)
            std::rethrow_exception(m_failure);
    }

private:
    void Move(int64_t index)
    {
        // No exception may pass through the module: a failure reads as silence and is kept for later.
        const int64_t frame = std::max<int64_t>(index, 0) / Channels();
        m_first = frame * Channels();
        try
        {
            m_reader.ReadSamples(frame, m_window);
        }
        catch (...)
        {
            std::ranges::fill(m_window, 0.0f);
            m_failure = std::current_exception();
        }
    }

    CWavReader& m_reader;
    std::vector<float> m_window;
    int64_t m_first = INT64_MIN / 2; ///< The index of the window's first sample.
    std::exception_ptr m_failure;
};

/// Prints the analyser's records as it makes them, and takes them out of the table, which stays small.
class CPrinter
{
public:
    CPrinter(CPitchTable& table, int64_t frames, int sampleRate, std::ostream& output)
        : m_table(table), m_frames(frames), m_sampleRate(sampleRate), m_output(output)
    {
        m_output << "seconds,hertz,amplitude,voiced\n";
    }

    /// Whether anyone still reads what is printed.
    bool Heard() const { return m_output.good(); }

    void Print()
    {
        std::string lines;
        for (const TPitchAnalysisRecord& record : m_table.TakeRecords())
        {
            // The analyser also marks the silence with which it empties its detector.
            if (record.position < m_frames)
                lines += Format("%.5f,%.2f,%.4f,%d\n", static_cast<double>(record.position) / m_sampleRate,
                                record.frequency, record.amplitude, record.voiced);
        }
        m_output << lines << std::flush;
    }

private:
    CPitchTable& m_table;
    int64_t m_frames;
    int m_sampleRate;
    std::ostream& m_output;
};

/// The printer of the analysis that runs; the analyser's callback knows no object.
CPrinter* g_printer = nullptr;

void AE_CDECL PrintRecords(float)
{
    g_printer->Print();
}

bool AE_CDECL KeepAnalysing()
{
    return !Interrupted() && g_printer->Heard();
}
} // namespace

void Analyse(const std::string& inputFile, std::ostream& output)
{
    CWavReader reader(inputFile);
    RequireAudio(inputFile, reader.Frames());
    CWavContent content(reader);
    CStandInHost standIn;
    const CAudioFile file(standIn, content);
    const CModule module;
    const TEffectPtr effect = CreateEffect(module, EffectId::TempoPitch, MakeFormat(standIn, content.SampleRate()));
    CPitchTable table;
    CPrinter printer(table, content.Frames(), content.SampleRate(), output);

    IAEAnalyse* const analyser = effect->CreateAnalysis(kPitchAnalysis);
    bool done = false;
    if (analyser)
    {
        g_printer = &printer;
        analyser->SetProgressCallback(PrintRecords);
        analyser->SetContinueCallback(KeepAnalysing);
        done = analyser->Run({file.Description(), 0, content.Frames(), &table.target});
        g_printer = nullptr;
        effect->DeleteAnalysis(analyser);
    }
    content.Check();
    if (Interrupted())
        throw std::runtime_error("interrupted");
    // When nobody reads the records any more, there is nothing left to say.
    if (!printer.Heard())
        return;
    if (!done)
        throw std::runtime_error("the module could not analyse this audio");
    printer.Print();
}
} // namespace host
