/// A library that cannot load without two others.

extern "C" void HelperFunction();
extern "C" void AbsentFunction();

extern "C" __declspec(dllexport) void UseBoth()
{
    HelperFunction();
    AbsentFunction();
}
