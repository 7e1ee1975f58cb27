#include "host/Program/Files.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace host
{
namespace
{
/// Later than any WAV file ends, and early enough to be counted in frames.
constexpr double kLatestSeconds = 1e9;

std::filesystem::path PathOf(const std::string& name)
{
    return std::u8string(name.begin(), name.end());
}

/// A file beside the one that is to be written. It is removed again unless it takes that one's place.
class CDraft
{
public:
    explicit CDraft(const std::string& name) : m_name(name), m_path(PathOf(name + ".part")) {}
    CDraft(const CDraft&) = delete;
    CDraft& operator=(const CDraft&) = delete;
    ~CDraft() { std::filesystem::remove(m_path, m_error); }

    void Write(std::string_view bytes)
    {
        std::ofstream file(m_path, std::ios::binary);
        file.write(bytes.data(), std::ssize(bytes));
        file.close();
        Require(file.good() && !std::filesystem::is_directory(PathOf(m_name), m_error));
    }

    void Publish()
    {
        std::filesystem::rename(m_path, PathOf(m_name), m_error);
        Require(!m_error);
    }

private:
    void Require(bool done) const
    {
        if (!done)
            throw std::runtime_error("cannot write " + m_name);
    }

    std::string m_name;
    std::filesystem::path m_path;
    std::error_code m_error;
};

/// The lines that are not blank, in the order of their times. Each has a time and, `withValue`, a value.
TCurve ReadTimedLines(const std::string& name, int sampleRate, bool withValue)
{
    TCurve points;
    std::istringstream lines(ReadBytes(name));
    int number = 1;
    for (std::string line; std::getline(lines, line); ++number)
    {
        std::istringstream fields(line);
        if ((fields >> std::ws).eof())
            continue;

        double seconds = 0.0;
        float value = 0.0f;
        char surplus = 0;
        if (!(fields >> seconds) || (withValue && !(fields >> value)) || fields >> surplus || seconds < 0.0 ||
            seconds > kLatestSeconds)
            throw std::runtime_error("line " + std::to_string(number) + " of " + name + " is not " +
                                     (withValue ? "\"seconds semitones\"" : "a time in seconds"));
        points.push_back({std::llround(seconds * sampleRate), value});
    }

    if (points.empty())
        throw std::runtime_error(name + " is empty");
    std::ranges::stable_sort(points, {}, &TCurvePoint::frame);
    return points;
}
} // namespace

std::string ReadBytes(const std::string& name)
{
    std::ifstream file(PathOf(name), std::ios::binary | std::ios::ate);
    const int64_t size = file.tellg();
    if (size > std::numeric_limits<std::streamsize>::max() / 2)
        throw std::bad_alloc();

    std::string bytes(static_cast<size_t>(std::max<int64_t>(size, 0)), '\0');
    if (!file.seekg(0).read(bytes.data(), std::ssize(bytes)))
        throw std::runtime_error("cannot read " + name);
    return bytes;
}

void CheckWritable(const std::string& name)
{
    CDraft(name).Write({});
}

void WriteBytes(const std::string& name, std::string_view bytes)
{
    CDraft draft(name);
    draft.Write(bytes);
    draft.Publish();
}

std::vector<TSourceMarker> ReadMarkers(const std::string& name, int sampleRate)
{
    std::vector<TSourceMarker> markers;
    for (const TCurvePoint& point : ReadTimedLines(name, sampleRate, /*withValue*/ false))
        markers.push_back({.frame = point.frame});
    return markers;
}

TCurve ReadAutomation(const std::string& name, int sampleRate)
{
    return ReadTimedLines(name, sampleRate, /*withValue*/ true);
}
} // namespace host
