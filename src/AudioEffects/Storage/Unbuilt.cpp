#include "AudioEffects/Core/AudioEffect.h"
#include "Base/Text.h"

int LocalizeName(TEffectID, int, const char* name, char* out, uint8_t*, int)
{
    SafeStrCopy(out, name, kLocalizedNameSize);
    return -1;
}

int CAudioEffect::LoadPresetFolder(const char*, bool, int, int)
{
    return AE_ERR_MISSING;
}

bool CAudioEffect::GetDisplayName(char*, int, int)
{
    return {};
}

float CAudioEffect::SetPresetTolerance(float)
{
    return {};
}

int CAudioEffect::GetPresetCount(int)
{
    return {};
}

int CAudioEffect::GetCurrentPresetIndex(int)
{
    return {};
}

const char* CAudioEffect::GetFirstPresetName(uint8_t*, int)
{
    return "";
}

const char* CAudioEffect::GetNextPresetName(uint8_t*, uint8_t*, int)
{
    return "";
}

const char* CAudioEffect::GetPresetName(int, int)
{
    return "";
}

const char* CAudioEffect::GetCurrentPresetName(int*, int)
{
    return "";
}

const char* CAudioEffect::GetFirstPresetDisplayName(uint8_t*, int)
{
    return "";
}

const char* CAudioEffect::GetNextPresetDisplayName(uint8_t*, uint8_t*, int)
{
    return "";
}

const char* CAudioEffect::GetPresetDisplayName(int, int)
{
    return "";
}

const char* CAudioEffect::GetCurrentPresetDisplayName(int*, int)
{
    return "";
}

int CAudioEffect::FindPresetIgnoringParameters(const int*, int, int)
{
    return {};
}

int CAudioEffect::FindPresetByParameters(const int*, int, int)
{
    return {};
}

bool CAudioEffect::HasPresetList(int)
{
    return {};
}

bool CAudioEffect::PresetExists(int, int)
{
    return {};
}

int CAudioEffect::ApplyPreset(int, int, int)
{
    return {};
}

int CAudioEffect::LoadFromRiff(HMMIO, MMCKINFO*, TRiffEffectHeader, TAudioFormat*)
{
    return {};
}

int CAudioEffect::SaveToRiff(HMMIO, bool, uint32_t)
{
    return {};
}

int CAudioEffect::LoadIniSettings(const char*, int, uint32_t)
{
    return {};
}

int CAudioEffect::SaveIniSettings(const char*, int, uint32_t)
{
    return {};
}
