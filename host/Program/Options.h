#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace host
{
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
    std::string markerFile;
    std::string automationFile;
    std::string screenshotFile;
    std::string algorithm = "automatic";
    std::optional<float> tempo;
    std::optional<float> pitch;
    std::vector<TSetting> settings;
    int blockFrames = 512;
    bool showProgress = false;
    bool makeInput = false; ///< Write a test signal to the input file first.
};

/// Nothing when the arguments ask for help, which goes to `output`. Throws for arguments that make no sense.
std::optional<TOptions> ParseOptions(const std::vector<std::string>& arguments, std::ostream& output);
} // namespace host
