#pragma once

/// Runs `body(context)`; false when an exception of any kind, such as an access violation, ended it.
///
/// The guard is a frame on the stack, so it sees only what nothing below it handles. It is meant for a single call into
/// foreign code: an object with a destructor inside `body` may be abandoned.
bool RunGuarded(void (*body)(void*), void* context);

template <typename TBody>
bool RunGuarded(TBody body)
{
    return RunGuarded([](void* context) { (*static_cast<TBody*>(context))(); }, &body);
}

/// What `body()` answers, or a zero value when an exception ended it.
template <typename TBody>
auto GuardedResult(TBody body)
{
    decltype(body()) result{};
    RunGuarded([&] { result = body(); });
    return result;
}
