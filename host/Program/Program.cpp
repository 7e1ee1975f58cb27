/*
 * Runs the one task that the parsed options name and turns whatever it throws into a line on
 * `errors` and the exit status 1. Output and errors go to the streams that the caller passes in.
 */
#include "host/Program/Program.h"

#include "host/Program/Analyse.h"
#include "host/Program/Bench.h"
#include "host/Program/Convert.h"
#include "host/Program/Editor.h"

#include <ostream>
#include <stdexcept>

namespace host
{
namespace
{
void Run(const TOptions& options, std::ostream& output, std::ostream& errors)
{
    switch (options.task)
    {
    case Task::Convert:
        return Convert(options, output, errors);
    case Task::Analyse:
        return Analyse(options.inputFile, output);
    case Task::Bench:
        return Bench(options.inputFile, output);
    case Task::Editor:
        return ShowEditor(options, output);
    }
}
} // namespace

int RunProgram(const std::vector<std::string>& arguments, std::ostream& output, std::ostream& errors)
{
    // The handlers for `std::bad_alloc` and `std::length_error` must stay ahead of the one for
    // `std::exception`, their base, which would otherwise print their bare `what()`.
    try
    {
        // A call for help leaves no options, so nothing runs and the status is 0.
        if (const std::optional<TOptions> options = ParseOptions(arguments, output))
            Run(*options, output, errors);
        return 0;
    }
    catch (const std::bad_alloc&)
    {
        errors << "run: there is not enough memory for this much audio\n";
    }
    catch (const std::length_error&)
    {
        errors << "run: this much audio is more than a program of this build can hold in memory\n";
    }
    catch (const std::exception& error)
    {
        errors << "run: " << error.what() << '\n';
    }
    return 1;
}
} // namespace host
