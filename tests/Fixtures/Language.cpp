/// A language library that tells whether it has been started.

extern "C"
{
    __declspec(dllexport) int started = 0;

    __declspec(dllexport) void InitDynLinkLibrary()
    {
        ++started;
    }
}
