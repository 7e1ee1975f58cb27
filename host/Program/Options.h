#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace host
{
/// The semitones that the stretching algorithms reach either way, however the pitch is given. The parameter's own
/// range is wider.
inline constexpr float kLargestPitchShift = 24.0f;

enum class Task
{
    Convert,
    Analyse,
    Bench,
    Editor,
};

struct TSetting
{
    int id;
    float value;
};

/// What the command line asks for. File names are UTF-8, and empty when not given.
struct TOptions
{
    Task task = Task::Convert;
    std::string inputFile;
    std::string outputFile;
    std::string draftFile; ///< An empty file into which the output goes, for a caller that puts it in place itself.
    std::string markerFile;
    std::string automationFile;
    std::string screenshotFile;
    std::string algorithm = "automatic";
    std::optional<double> tempo; ///< As given, because the output's length follows from it.
    std::optional<float> pitch;
    std::vector<TSetting> settings;
    int blockFrames = 512;
    bool showProgress = false;
    bool makeInput = false; ///< Write a test signal to the input file first.
};

/// Nothing when the arguments ask for help, which goes to `output`. Throws for arguments that make no sense.
std::optional<TOptions> ParseOptions(const std::vector<std::string>& arguments, std::ostream& output);
} // namespace host
