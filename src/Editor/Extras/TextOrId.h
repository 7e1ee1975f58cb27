#pragma once

#include "DspDllSpecials/Language.h"

#include <string>

/// An argument that is either a text or the id of one in the string table.
struct TTextOrId
{
    TTextOrId(const char* literal) : text(literal ? literal : "") {}
    TTextOrId(int stringId) : text(GetLocalizedString(stringId)) {}

    std::string text;
};
