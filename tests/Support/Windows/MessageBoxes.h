#pragma once

#include <windows.h>

#include <string>
#include <vector>

/// While it lives, every plain message box of this thread is recorded and closed, so that no test hangs on one.
class CMessageBoxes
{
public:
    CMessageBoxes();
    CMessageBoxes(const CMessageBoxes&) = delete;
    CMessageBoxes& operator=(const CMessageBoxes&) = delete;
    ~CMessageBoxes();

    /// The texts of the boxes since the last call.
    std::vector<std::string> Take();

private:
    static LRESULT CALLBACK Watch(int code, WPARAM wParam, LPARAM lParam);

    static inline CMessageBoxes* g_current = nullptr;
    HHOOK m_hook;
    std::vector<std::string> m_texts;
};
