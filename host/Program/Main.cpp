#include "host/Program/Interrupt.h"
#include "host/Program/Program.h"

#include <fcntl.h>
#include <io.h>

#include <filesystem>
#include <iostream>

int wmain(int argc, wchar_t** argv)
{
    // The output is UTF-8 with plain line feeds, for the Linux shell that `./run` starts this program from.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    host::CatchInterrupt();

    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
    {
        const std::u8string text = std::filesystem::path(argv[i]).u8string();
        arguments.emplace_back(text.begin(), text.end());
    }
    return host::RunProgram(arguments, std::cout, std::cerr);
}
