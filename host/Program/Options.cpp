/*
 * Turns the command line into `TOptions` with a CLI11 parser, then applies the rules that the
 * parser can't express. The options write straight into one `TOptions` through references, and the
 * task flags and `--set` do so through callbacks that run during the parse. What concerns several
 * options, such as surplus arguments, a lacking output file or a neutral ratio, is settled after
 * the parse, when their order no longer matters. Complaints leave as exceptions; only a call for
 * help is caught here.
 */
#include "host/Program/Options.h"

#include "host/Program/Format.h"
#include "host/TimeChain.h"

#include <TempoPitch/TimeParameters.h>

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <sstream>
#include <string_view>
#include <utility>

namespace host
{
namespace
{
// 1,048,576 frames, which is about 24 seconds at 44,100 Hz.
constexpr int kLongestBlockFrames = 1 << 20;

/// The group of the options that only `./run` itself passes. The help leaves it out.
constexpr char kHidden[] = "";

/// The parser would take an empty value for none at all, and leave the default.
const CLI::Validator kGiven([](const std::string& text) { return text.empty() ? "takes a number, not ''" : ""; }, "");

/// The parser would word a fraction as a value out of range.
const CLI::Validator kWhole(
    [](const std::string& text) {
        // "1.5" stops the reading at the point, so `read.ptr` is not at the end and the text is
        // refused. A number too large for 64 bits sets `read.ec` and is refused too. An empty
        // answer accepts the text.
        int64_t value = 0;
        const char* const end = text.data() + text.size();
        const std::from_chars_result read = std::from_chars(text.data(), end, value);
        return read.ec == std::errc() && read.ptr == end ? "" : "takes a whole number, not " + text;
    },
    "");

/// The panel's picture is BMP data, which another name would misrepresent.
const CLI::Validator kBitmapName(
    [](const std::string& name) {
        // The last four characters are compared without regard to case, so "panel.BMP" passes. A
        // name shorter than that yields an empty extension, which never matches.
        const std::string extension = name.size() < 4 ? "" : name.substr(name.size() - 4);
        const bool bitmap = std::ranges::equal(extension, std::string_view(".bmp"),
                                               [](char a, char b) { return std::tolower(a) == b; });
        return bitmap ? "" : "saves a BMP picture, so the name must end in .bmp, not " + name;
    },
    "");

/// Throws unless the pitch is within what the stretching algorithms reach, however it was given.
void RequireReachablePitch(const std::string& option, float semitones)
{
    // The comparison is negated so that it refuses NaN as well, for which `<=` is false.
    if (!(std::abs(semitones) <= kLargestPitchShift))
        throw std::runtime_error(Format("%s must be from -%g to %g, not %g", option.c_str(), kLargestPitchShift,
                                        kLargestPitchShift, semitones));
}

TSetting ParseSetting(const std::string& text)
{
    // "12=0.5" reads as the id 12, the separator and the value 0.5, which ends the stream. In
    // "12=0.5x" the x is left over, so `eof` is false and the text is refused, as it is with a
    // trailing space.
    TSetting setting{};
    char separator = 0;
    std::istringstream stream(text);
    if (!(stream >> setting.id >> separator >> setting.value) || separator != '=' || !stream.eof())
        throw std::runtime_error("--set takes ID=VALUE, two numbers, not " + text);
    // Only the pitch has a limit here; other ids pass with whatever value was given.
    if (setting.id == ParameterId::Pitch)
        RequireReachablePitch(Format("--set %d", setting.id), setting.value);
    return setting;
}

std::string AlgorithmNames()
{
    // The names keep the order of `kAlgorithms`. The help calls the first one the default, so that
    // table has to begin with the name that `TOptions::algorithm` starts with.
    std::string names;
    for (const TAlgorithm& algorithm : kAlgorithms)
        names.append(names.empty() ? "" : ", ").append(algorithm.name);
    return names;
}

void AddConvertOptions(CLI::App& app, TOptions& options)
{
    const auto addSettings = [&options](const std::vector<std::string>& texts) {
        std::ranges::transform(texts, std::back_inserter(options.settings), ParseSetting);
    };

    app.add_option("IN", options.inputFile, "Mono or stereo: 16-bit, 24-bit or float")->type_name("WAV");
    app.add_option("OUT", options.outputFile, "Stereo, in the input's sample format")->type_name("WAV");
    app.add_option("--tempo", options.tempo, "2 plays twice as fast; for resampling, the factor")
        ->type_name("F")
        ->check(kGiven);
    app.add_option("--pitch", options.pitch, "From -24 to 24")->type_name("SEMITONES")->check(kGiven);
    app.add_option("--algorithm", options.algorithm, "The first is the default: " + AlgorithmNames())
        ->type_name("NAME");
    // Without `allow_extra_args(false)`, an option that takes a vector would also swallow the
    // arguments after its value, such as IN and OUT. Each `--set` takes one text, and the callback
    // gets them all together.
    app.add_option_function<std::vector<std::string>>("--set", addSettings, "Any value parameter; may be repeated")
        ->type_name("ID=VALUE")
        ->allow_extra_args(false);
    // `kWhole` comes before the range so that "1.5" gets its message. The emptied description
    // keeps the range out of the help.
    app.add_option("--block", options.blockFrames, "The length of the blocks; 512 by default")
        ->type_name("FRAMES")
        ->check(kWhole)
        ->check(CLI::Range(1, kLongestBlockFrames).description(""));
    app.add_option("--markers", options.markerFile, "Beat markers, one time in seconds a line")->type_name("FILE");
    app.add_option("--automation", options.automationFile, "Pitch automation, \"seconds semitones\" a line, within 24")
        ->type_name("FILE");
    app.add_flag("--progress", options.showProgress)->group(kHidden);
    app.add_option("--draft", options.draftFile)->group(kHidden);
    app.add_flag("--make-input", options.makeInput)->group(kHidden);
}

/// Resampling ties pitch to tempo, so beside the one a neutral other asks for nothing and is dropped.
void DropNeutralRatio(TOptions& options)
{
    // With only one of the two given there is nothing to reconcile, and the algorithm is not even
    // looked up.
    if (!options.tempo || !options.pitch || FindAlgorithm(options.algorithm).effect != EffectId::Resample)
        return;
    // The pitch is tested first, so a tempo of 1 with a pitch of 0 keeps the tempo. A tempo of 1
    // with a pitch of 3 keeps the pitch, and a tempo of 2 with a pitch of 3 keeps both.
    if (*options.pitch == 0.0f)
        options.pitch.reset();
    else if (*options.tempo == 1.0f)
        options.tempo.reset();
}

/// Adds the flag that chooses another task than converting.
CLI::Option* AddTask(CLI::App& app, TOptions& options, Task task, const char* flag, const char* description)
{
    // `std::exchange` stores the new task and answers the one before. After `--bench`, `--editor`
    // finds `Task::Bench` there instead of the initial `Task::Convert`, and throws.
    const auto choose = [&options, task] {
        if (std::exchange(options.task, task) != Task::Convert)
            throw std::runtime_error("give one task at a time");
    };
    return app.add_flag_callback(flag, choose, description);
}
} // namespace

std::optional<TOptions> ParseOptions(const std::vector<std::string>& arguments, std::ostream& output)
{
    TOptions options;
    CLI::App app("Changes the tempo and the pitch of a WAV file with TempoPitch.dll.", "./run");
    // On Windows the parser would otherwise take an argument that begins with a slash, such as a
    // Linux path, for an option.
    app.allow_windows_style_options(false);
    // Unknown arguments have to get through the parse, because they are reported from
    // `app.remaining()` below.
    app.allow_extras();
    // This goes first, since `needs` and `excludes` look up IN and OUT by name and throw when no
    // such option exists yet.
    AddConvertOptions(app, options);
    AddTask(app, options, Task::Analyse, "--analyse", "Print the pitch of IN as CSV: seconds,hertz,amplitude,voiced")
        ->needs("IN")
        ->excludes("OUT");
    AddTask(app, options, Task::Bench, "--bench", "Time every algorithm in one pass over IN, or over generated music")
        ->excludes("OUT");
    CLI::Option* editor = AddTask(app, options, Task::Editor, "--editor", "Show the editor panel")->excludes("IN");
    app.add_option("--screenshot", options.screenshotFile, "Save the panel's picture instead of waiting for the user")
        ->type_name("FILE.bmp")
        ->check(kBitmapName)
        ->needs(editor);
    // The flag is bound to no variable. Declaring it puts it in the help and keeps it from being
    // reported as surplus.
    app.add_flag("--x86")->description("Use the shipped 32-bit DLL instead of the 64-bit development build");

    try
    {
        // This overload of `parse` takes its arguments from the back of the vector, hence the
        // reversed copy.
        app.parse(std::vector(arguments.rbegin(), arguments.rend()));
    }
    catch (const CLI::CallForHelp&)
    {
        output << app.help();
        return std::nullopt;
    }

    // Its own message would list them from the last, as it took them. It also keeps the first "--", which only ends
    // the options.
    std::vector<std::string> surplus = app.remaining();
    if (const auto mark = std::ranges::find(surplus, "--"); mark != surplus.end())
        surplus.erase(mark);
    if (!surplus.empty())
    {
        std::string names;
        for (const std::string& argument : surplus)
            names.append(names.empty() ? "" : " ").append(argument);
        throw std::runtime_error("not expected: " + names);
    }
    // Testing OUT is enough, as the parser fills IN before it.
    if (options.task == Task::Convert && options.outputFile.empty())
        throw std::runtime_error("give an input file and an output file; --help lists the options");
    // This applies to every task and algorithm, resampling included.
    if (options.pitch)
        RequireReachablePitch("--pitch", *options.pitch);
    DropNeutralRatio(options);
    return options;
}
} // namespace host
