#pragma once

#include "host/Program/Wav.h"
#include "host/Source.h"

#include <TempoPitch/FillContext.h>

#include <exception>
#include <vector>

namespace host
{
/// A WAV file that the module pulls in pieces, in whichever layout it asks for, with its markers and silence past its
/// end. Waiting for the file and decoding it are the host's work, so the source keeps that time apart from the
/// module's.
class CFileSource
{
public:
    /// The markers are in rising order. The reader must outlive the source.
    CFileSource(CWavReader& reader, std::vector<TSourceMarker> markers);

    /// The descriptor and the callback to install it with.
    TFillSource Descriptor() { return {.type = SourceType::Object, .data = this}; }
    static int AE_CDECL Fill(CAsynchFillContext* context);

    /// Reads ahead of the module. Call it before each block, outside the time that is the module's.
    void Prepare();

    /// The seconds that fills waited for the file and decoded it since `Prepare`. Throws what made a fill fail since
    /// then.
    double TakeFillSeconds();

private:
    void Read(CAsynchFillContext& context);
    void AttachMarkers(CAsynchFillContext& context, int frames) const;

    CWavReader& m_reader;
    std::vector<TSourceMarker> m_markers;
    int m_markerCount = 0;
    int64_t m_position = 0; ///< The next frame to be pulled.
    std::vector<float> m_samples;
    double m_hostSeconds = 0.0; ///< Of the fills that decoded, with their waits for the file.
    std::exception_ptr m_failure;
};
} // namespace host
