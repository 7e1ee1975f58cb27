#pragma once

/// Windows paths: ANSI texts with backslashes. A path must fit a buffer of `kPathBufferSize` bytes; a function that
/// would make a longer one answers the empty path, which names no file.

#include <string>
#include <string_view>

struct TPathParts
{
    std::string drive;     ///< "C:"
    std::string directory; ///< With its closing backslash.
    std::string title;
    std::string extension; ///< With its dot.

    std::string Folder() const { return drive + directory; }
    std::string Name() const { return title + extension; }
};

TPathParts SplitDirAndName(std::string_view path);

/// The path itself, or the empty path when it is too long.
std::string FitPath(std::string path);

/// The module's own file.
std::string GetModulePath();

/// The folder of the skin, beside the module, ending in a backslash.
std::string GetBitmapsFolder();

/// Ends the text with a backslash, unless it is empty.
void AppendBackslash(std::string& text);

/// Takes a closing backslash away, unless it is all there is.
void StripTrailingBackslash(std::string& text);

/// Folder and name with exactly one backslash between them, even after an empty folder.
std::string JoinPath(std::string_view folder, std::string_view name);

/// Folder, name and extension (with or without its dot). An empty folder gives the name alone.
std::string MakePathWithExt(std::string_view folder, std::string_view name, std::string_view extension = {});

/// The path with that extension; an extension it already has stays unless `replace` is set.
std::string SetPathExtension(std::string_view path, std::string_view extension, bool replace);

/// Whether the path is a drive letter and a colon, with or without a backslash.
bool IsDriveRoot(std::string_view path);

/// Creates the folder and its missing parents; true also when it exists.
bool CreateDirectoryTree(const std::string& folder);

/// Whether the file opens for reading.
bool FileExists(const std::string& path);
