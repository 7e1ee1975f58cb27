#pragma once

/// The module's debug sink: the one place to put a breakpoint or an output while debugging. It writes nothing.
template <typename... TArguments>
void DebugLog(const char* /*format*/, const TArguments&...)
{
}

inline void DebugLogString(const char* text)
{
    DebugLog("%s", text);
}

template <typename... TArguments>
void DebugLogFormat(const char* format, const TArguments&... arguments)
{
    DebugLog(format, arguments...);
}

inline void DebugLogValue(const char* text, int first, int second)
{
    DebugLog("%s %d %d", text, first, second);
}

/// Logs that a value is missing, and answers 0 in its place.
inline int DebugLogZero(const char* text = "")
{
    DebugLogString(text);
    return 0;
}
