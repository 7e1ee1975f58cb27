/// A library with one export, named by the build, that is no effect module.

extern "C" __declspec(dllexport) void FUNCTION() {}
