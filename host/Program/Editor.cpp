#include "host/Program/Editor.h"

#include "host/EditorWindow.h"
#include "host/ObjectAccess.h"
#include "host/Program/Files.h"
#include "host/Program/Interrupt.h"
#include "host/StandInHost.h"

#include <TempoPitch/TimeParameters.h>

#include <ostream>

namespace host
{
void ShowEditor(const TOptions& options, std::ostream& output)
{
    CStandInHost standIn;
    standIn.flags.insert(HOST_FLAG_GUI_3); // The skin has a Find button.
    const CModule module;

    // The dialog has no button for the automatic choice, which here is Standard anyway.
    const std::string algorithm = options.algorithm == "automatic" ? "standard" : options.algorithm;
    const CTimeChain chain(module, standIn, FindAlgorithm(algorithm), ContextKind::Object);
    // Only what was asked for: for resampling, the pitch moves the tempo with it.
    if (options.tempo)
        chain.Set(ParameterId::Tempo, static_cast<float>(*options.tempo));
    if (options.pitch)
        chain.Set(ParameterId::Pitch, *options.pitch);

    CObjectAccess objects(chain);
    standIn.Offer<IHostObjectAccess>(&objects);
    CEditorWindow window(module, chain.Container());
    if (options.screenshotFile.empty())
    {
        // Ctrl+C in the terminal closes the panel too.
        ReleaseInterrupt();
        return window.Run();
    }

    WriteBytes(options.screenshotFile, window.Screenshot().Encode(), options.draftFile);
    output << "Wrote " << options.screenshotFile << '\n';
}
} // namespace host
