#pragma once

#include <cstdio>
#include <memory>

struct TFileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using CFile = std::unique_ptr<std::FILE, TFileCloser>;

/// `fopen` with an owner; null when the file cannot be opened.
inline CFile OpenStream(const char* path, const char* mode)
{
    return CFile(std::fopen(path, mode));
}
