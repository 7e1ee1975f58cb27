#include "host/Program/Files.h"

#include "host/Program/Format.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <utility>

namespace host
{
namespace
{
/// Later than any WAV file ends, and early enough to be counted in frames.
constexpr double kLatestSeconds = 1e9;

/// The error numbers of the system's errors that a write may end with. The C library words a full disk as an
/// invalid argument, because the system first writes what fits and reports no error for that.
constexpr std::pair<DWORD, int> kWriteErrors[] = {
    {ERROR_DISK_FULL, ENOSPC},
    {ERROR_HANDLE_DISK_FULL, ENOSPC},
    {ERROR_WRITE_PROTECT, EROFS},
    {ERROR_ACCESS_DENIED, EACCES},
};

/// The error number of the system's last error, for a write.
int WriteError()
{
    const DWORD error = GetLastError();
    const auto known = std::ranges::find(kWriteErrors, error, &std::pair<DWORD, int>::first);
    return known == std::end(kWriteErrors) ? EIO : known->second;
}

/// Names that another file could have by chance are tried this often.
constexpr int kDraftNameTries = 16;

/// Creates an empty file of a hidden name that no file had, beside the file that it is to become, and answers its path.
std::filesystem::path CreateDraftBeside(const std::string& name)
{
    const std::filesystem::path path = PathOf(name);
    std::random_device random;
    for (int attempt = 0; attempt < kDraftNameTries; ++attempt)
    {
        const std::filesystem::path draft =
            path.parent_path() / (L"." + path.filename().wstring() + L"." + std::to_wstring(random()) + L".part");
        errno = 0;
        const int file = _wopen(draft.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, _S_IREAD | _S_IWRITE);
        if (file >= 0)
        {
            _close(file);
            return draft;
        }
        if (errno != EEXIST)
            break;
    }
    throw FileError("write", name, errno);
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

/// The lines that are not blank, in the order of their times. Each has a time and, with a largest value, a value
/// from its negative to it.
TCurve ReadTimedLines(const std::string& name, int sampleRate, std::optional<float> largestValue)
{
    const bool withValue = largestValue.has_value();
    TCurve points;
    std::string bytes = ReadBytes(name);
    // Some editors begin a UTF-8 file with a mark of its byte order, which says nothing here.
    if (bytes.starts_with(kByteOrderMark))
        bytes.erase(0, kByteOrderMark.size());
    std::istringstream lines(bytes);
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
        if (withValue && !(std::abs(value) <= *largestValue))
            throw std::runtime_error(Format("line %d of %s asks for %g semitones, where the most is %g", number,
                                            name.c_str(), value, *largestValue));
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

std::runtime_error FileError(const char* verb, const std::string& name, int error)
{
    std::string message = std::string("cannot ") + verb + " " + name;
    if (error != 0)
        message.append(": ").append(std::strerror(error));
    return std::runtime_error(message);
}

void RefuseFolder(const char* verb, const std::string& name)
{
    std::error_code ignored;
    if (std::filesystem::is_directory(PathOf(name), ignored))
        throw FileError(verb, name, EISDIR);
}

CDraft::CDraft(const std::string& name, const std::string& draftName)
    : m_name(name), m_placedByCaller(!draftName.empty())
{
    if (!m_placedByCaller)
        RefuseFolder("write", m_name);
    m_path = m_placedByCaller ? PathOf(draftName) : CreateDraftBeside(m_name);

    // Opened without truncation, so that a file with content, which cannot be the caller's new draft, keeps it.
    errno = 0;
    m_file = _wopen(m_path.c_str(), _O_RDWR | _O_BINARY);
    const int error = errno;
    if (m_file >= 0 && _lseeki64(m_file, 0, SEEK_END) == 0)
        return;

    const bool opened = m_file >= 0;
    Close();
    std::error_code ignored;
    if (!m_placedByCaller)
        std::filesystem::remove(m_path, ignored);
    if (opened)
        throw std::runtime_error("cannot write " + m_name + ": its draft " + draftName + " is not empty");
    throw FileError("write", m_name, error);
}

CDraft::~CDraft()
{
    if (m_published)
        return;
    Close();
    std::error_code ignored;
    std::filesystem::remove(m_path, ignored);
}

void CDraft::Write(std::string_view bytes)
{
    // Small pieces would each be a call of the system's, which is slow under Wine.
    m_pending.append(bytes);
    if (m_pending.size() >= kFileBufferBytes)
        Flush();
}

void CDraft::Overwrite(int64_t offset, std::string_view bytes)
{
    Flush();
    errno = 0;
    const int64_t end = _lseeki64(m_file, 0, SEEK_CUR);
    Require(end >= 0 && _lseeki64(m_file, offset, SEEK_SET) == offset && WriteAll(bytes) &&
            _lseeki64(m_file, end, SEEK_SET) == end);
}

void CDraft::Publish()
{
    Flush();
    errno = 0;
    const int file = std::exchange(m_file, -1);
    Require(file >= 0 && _close(file) == 0);
    if (!m_placedByCaller)
    {
        std::error_code error;
        std::filesystem::rename(m_path, PathOf(m_name), error);
        if (error)
            throw std::runtime_error("cannot write " + m_name + ": " + error.message());
    }
    m_published = true;
}

void CDraft::Flush()
{
    errno = 0;
    Require(WriteAll(m_pending));
    m_pending.clear();
}

bool CDraft::WriteAll(std::string_view bytes) const
{
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(m_file));
    while (!bytes.empty())
    {
        DWORD written = 0;
        if (!WriteFile(handle, bytes.data(), static_cast<DWORD>(std::min(bytes.size(), kFileBufferBytes)), &written,
                       nullptr) ||
            written == 0)
        {
            errno = WriteError();
            return false;
        }
        bytes.remove_prefix(written);
    }
    return true;
}

void CDraft::Close()
{
    if (m_file >= 0)
        _close(std::exchange(m_file, -1));
}

void CDraft::Require(bool done) const
{
    if (!done)
        throw FileError("write", m_name, errno);
}

std::string ReadBytes(const std::string& name)
{
    RefuseFolder("read", name);
    errno = 0;
    std::ifstream file(PathOf(name), std::ios::binary | std::ios::ate);
    const int64_t size = file.tellg();
    if (size > std::numeric_limits<std::streamsize>::max() / 2)
        throw std::bad_alloc();

    std::string bytes(static_cast<size_t>(std::max<int64_t>(size, 0)), '\0');
    if (!file.seekg(0).read(bytes.data(), std::ssize(bytes)))
        throw FileError("read", name, errno);
    return bytes;
}

void WriteBytes(const std::string& name, std::string_view bytes, const std::string& draftName)
{
    CDraft draft(name, draftName);
    draft.Write(bytes);
    draft.Publish();
}

std::vector<TSourceMarker> ReadMarkers(const std::string& name, int sampleRate)
{
    std::vector<TSourceMarker> markers;
    for (const TCurvePoint& point : ReadTimedLines(name, sampleRate, std::nullopt))
        markers.push_back({.frame = point.frame});
    return markers;
}

TCurve ReadAutomation(const std::string& name, int sampleRate, float largestShift)
{
    return ReadTimedLines(name, sampleRate, largestShift);
}
} // namespace host
