#include "Dsp/DLL/SiblingFiles.h"

#include "DspDllSpecials/Paths.h"

#include <algorithm>

namespace
{
struct TSiblingFile
{
    TEffectID id;
    const char* title;
};

constexpr const char* kThisModule = nullptr;

constexpr TSiblingFile kSiblingFiles[] = {
    {5, "Effect005"},           {15, "Converters"}, {17, "Converters"}, {22, "Effect022"},  {23, "Effect022"},
    {24, "Effect022"},          {41, "Effect041"},  {61, "Effect061"},  {62, "Effect061"},  {101, "Effect101"},
    {102, "Effect102"},         {121, "Effect121"}, {122, "Effect121"}, {142, kThisModule}, {143, kThisModule},
    {144, kThisModule},         {147, kThisModule}, {149, kThisModule}, {150, kThisModule}, {151, "TempoPitchMulti"},
    {152, "TempoPitchResynth"}, {156, kThisModule}, {157, "Effect157"}, {158, kThisModule}, {190, "Effect190"},
    {191, "Effect190"},         {192, "Effect192"}, {193, "Effect193"}, {194, "Effect194"}, {203, "Effect203"},
    {234, "Effect234"},         {235, "Effect235"}, {236, "Effect236"}, {237, "Effect237"}, {238, "Effect234"},
    {239, "Effect239"},         {240, "Effect240"}, {241, "Effect241"}, {242, "Effect242"}, {243, "Effect243"},
    {246, "Effect246"},         {353, "Effect353"}, {363, "Effect363"}, {400, "Effect237"}, {401, "Effect237"},
    {420, "Effect420"},         {430, "Effect430"},
};
} // namespace

std::string GetSiblingFileTitle(TEffectID id)
{
    const auto row = std::ranges::find(kSiblingFiles, id, &TSiblingFile::id);
    if (row == std::end(kSiblingFiles))
        return {};
    return row->title == kThisModule ? SplitDirAndName(GetModulePath()).title : row->title;
}
