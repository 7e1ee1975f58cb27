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

std::filesystem::path PathOf(const std::string& name)
{
    return std::u8string(name.begin(), name.end());
}

CDraft::CDraft(const std::string& name) : m_name(name), m_path(PathOf(name + ".part"))
{
    std::error_code ignored;
    Require(!std::filesystem::is_directory(PathOf(m_name), ignored));
    m_file.open(m_path, std::ios::binary | std::ios::trunc);
    Require(m_file.is_open());
}

CDraft::~CDraft()
{
    if (m_published)
        return;
    m_file.close();
    std::error_code ignored;
    std::filesystem::remove(m_path, ignored);
}

void CDraft::Write(std::string_view bytes)
{
    // The stream passes small pieces to the system one by one, which is slow under Wine.
    m_pending.append(bytes);
    if (m_pending.size() >= kFileBufferBytes)
        Flush();
}

void CDraft::Overwrite(int64_t offset, std::string_view bytes)
{
    Flush();
    const std::streampos end = m_file.tellp();
    Require(m_file.seekp(offset).write(bytes.data(), std::ssize(bytes)).seekp(end).good());
}

void CDraft::Publish()
{
    Flush();
    m_file.close();
    std::error_code error;
    if (!m_file.fail())
        std::filesystem::rename(m_path, PathOf(m_name), error);
    Require(!m_file.fail() && !error);
    m_published = true;
}

void CDraft::Flush()
{
    Require(m_file.write(m_pending.data(), std::ssize(m_pending)).good());
    m_pending.clear();
}

void CDraft::Require(bool done) const
{
    if (!done)
        throw std::runtime_error("cannot write " + m_name);
}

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
