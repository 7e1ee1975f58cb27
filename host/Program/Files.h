#pragma once

/// Files by their UTF-8 names. A failure throws, with a message that names the file.

#include "host/Automation.h"
#include "host/Source.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace host
{
/// Enough to read and write files in few calls of the system's.
inline constexpr size_t kFileBufferBytes = size_t{1} << 20;

/// The path of a UTF-8 name.
std::filesystem::path PathOf(const std::string& name);

/// "cannot VERB NAME: REASON", where the reason is the text of the C library's error number, if it is not 0.
std::runtime_error FileError(const char* verb, const std::string& name, int error);

/// Throws "cannot VERB NAME: Is a directory" when the name is a folder's, which the system would word less plainly.
void RefuseFolder(const char* verb, const std::string& name);

/// A file that is written in pieces beside the one that it is to become. Only `Publish` puts it in that one's place,
/// so the file appears complete or not at all, and one that was there stays until then. A draft that is not published
/// is removed.
///
/// The draft is never a file that was there before: it gets a hidden name of its own that it creates, or it is an
/// empty file that the caller made for it and then puts in place itself.
class CDraft
{
public:
    /// Throws when the draft cannot be made, or when `draftName` names a file that is not empty.
    explicit CDraft(const std::string& name, const std::string& draftName = {});
    CDraft(const CDraft&) = delete;
    CDraft& operator=(const CDraft&) = delete;
    ~CDraft();

    /// Appends the bytes.
    void Write(std::string_view bytes);

    /// Replaces bytes that were written already; the next `Write` appends again.
    void Overwrite(int64_t offset, std::string_view bytes);

    /// Closes the draft and moves it into the file's place; one that the caller made stays where it is.
    void Publish();

private:
    void Flush();
    bool WriteAll(std::string_view bytes) const;
    void Close();
    void Require(bool done) const;

    std::string m_name;
    std::filesystem::path m_path;
    int m_file = -1;
    std::string m_pending; ///< Written to the file once there is enough.
    bool m_placedByCaller = false;
    bool m_published = false;
};

std::string ReadBytes(const std::string& name);

/// The file appears complete or not at all, and one that was there stays until then. `draftName` is as for `CDraft`.
void WriteBytes(const std::string& name, std::string_view bytes, const std::string& draftName = {});

/// One time in seconds a line, in any order.
std::vector<TSourceMarker> ReadMarkers(const std::string& name, int sampleRate);

/// "seconds semitones" a line, in any order, the semitones from -`largestShift` to `largestShift`.
TCurve ReadAutomation(const std::string& name, int sampleRate, float largestShift);
} // namespace host
