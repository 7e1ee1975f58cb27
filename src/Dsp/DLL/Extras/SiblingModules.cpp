#include "Dsp/DLL/Extras/SiblingModules.h"

#include "Dsp/DLL/SiblingLoader.h"

void FreeAllSiblingModules()
{
    for (TModuleTableEntry& entry : SiblingModuleTable())
    {
        if (!entry.module)
            continue;
        for (int i = 0; i < entry.loadCount; ++i)
            FreeLibrary(entry.module);
        std::construct_at(&entry);
    }
}

int DispatchSiblingMessage(MSG* message)
{
    for (const TModuleTableEntry& entry : SiblingModuleTable())
        if (const int answer = entry.filterMessage ? entry.filterMessage(message) : 0)
            return answer;
    return 0;
}
