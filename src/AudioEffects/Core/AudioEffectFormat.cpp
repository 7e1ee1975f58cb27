// The format block, the layouts and the properties.

#include "AudioEffects/Core/AudioEffect.h"
#include "AudioEffects/Core/SampleLayout.h"
#include "Base/Samples.h"

#include <TempoPitch/IAudioEffectHost.h>

#include <bit>

namespace
{
// An invalid value is not ignored: it replaces the stored layout with Unset and gives
// AE_ERR_BAD_ARGUMENT, so the former layout is lost on failure.
int StoreLayout(TSampleLayout& field, TSampleLayout value)
{
    field = Layout::IsValid(value) ? value : Layout::Unset;
    return field != Layout::Unset ? AE_OK : AE_ERR_BAD_ARGUMENT;
}

// Only adds bits, so a float or stereo layout is never narrowed. With FloatOutput alone, short
// stereo becomes float stereo and float mono stays as it is. Callers rule out Unset first, because
// the flags would be merged into that value too.
TSampleLayout WidenedByFlags(TSampleLayout layout, uint32_t effectFlags)
{
    return layout | (effectFlags & EffectFlag::FloatOutput ? Layout::FloatBit : 0) |
           (effectFlags & EffectFlag::StereoOutput ? Layout::StereoBit : 0);
}

bool IsCompoundMode(int hostMode)
{
    return hostMode == 1 || hostMode == 2;
}
} // namespace

// True when exactly one class bit remains; none or several give false. With asGiven the flags are
// judged alone, otherwise only the bits they share with the current format count. Flags holding
// Pull and a second class bit fail as given, but pass against a format that has only Pull.
bool CAudioEffect::CheckSampleFormat(uint32_t flags, bool asGiven)
{
    return std::has_single_bit(flags & FormatFlag::ClassMask & (asGiven ? ~0u : m_format.flags));
}

// A null format keeps the current one, yet the host is still looked up and returned.
IAudioEffectHost* CAudioEffect::SetFormat(const TAudioFormat* format)
{
    if (format)
    {
        // The whole block is overwritten below, so factoryMode has to be saved first; it belongs
        // to this effect and not to the incoming format.
        const int factoryMode = m_format.factoryMode;
        m_format = *format;
        m_format.factoryMode = factoryMode;
    }
    // The copy may have brought in a null host, so this check must follow it.
    if (!m_format.host)
        m_format.host = GetHost();
    return m_format.host;
}

void CAudioEffect::CopyDataBufferOption(const TAudioFormat* format)
{
    if (format)
        m_format.createDataBuffers = format->createDataBuffers;
}

// Takes over only the fields listed here; the host, factoryMode, foldToMono and the data buffer
// settings stay. A null format or one without a context kind changes nothing.
int CAudioEffect::UpdateFormat(const TAudioFormat* format, int, bool)
{
    if (format && format->contextKind != ContextKind::None)
    {
        m_format.flags = format->flags;
        m_format.blockBytes = format->blockBytes;
        m_format.minBlockBytes = format->minBlockBytes;
        m_format.option = format->option;
        m_format.contextKind = format->contextKind;
        // The stored layout is the widened one and not the one passed in. If the format has no
        // layout, the effect's own input layout supplies it.
        m_format.layout = static_cast<uint8_t>(UpdateOutputLayout(format->layout));
    }
    return AE_ERR_MISSING;
}

// Works in two ways. A set input is merely widened and returned, with no state changed. Unset
// means "derive it again": the stored input layout is widened and written to both the output
// layout and the format block.
TSampleLayout CAudioEffect::UpdateOutputLayout(TSampleLayout input)
{
    if (input != Layout::Unset)
        return WidenedByFlags(input, m_effectFlags);
    // With no input layout known there is nothing to derive from, and the stored output layout
    // remains as it was.
    if (m_layouts.input == Layout::Unset)
        return Layout::Unset;

    m_layouts.output = WidenedByFlags(m_layouts.input, m_effectFlags);
    m_format.layout = static_cast<uint8_t>(m_layouts.output);
    return m_layouts.output;
}

TSampleLayout CAudioEffect::GetSupportedLayout(TSampleLayout wanted)
{
    if (!Layout::IsValid(wanted))
        return Layout::Unset;

    // A host that takes both sample formats needs no conversion of 16-bit stereo.
    if (wanted == Layout::ShortStereo && GetEffectID() == EffectId::ShortToFloat && m_host &&
        m_host->SupportsFeature(HOST_FEATURE_FORMAT_A) && m_host->SupportsFeature(HOST_FEATURE_FORMAT_B))
        return wanted;
    return WidenedByFlags(wanted, m_effectFlags);
}

bool CAudioEffect::FoldsToMono(const TAudioFormat& format) const
{
    // The switch is a precondition: without it, neither a mono context nor foldToMono has any
    // effect.
    return (m_switchMask & Switch::MonoFoldDown) && (format.contextKind == ContextKind::Mono || format.foldToMono);
}

// The status of BuildLatencyQuery is not needed here, only whether it found at least one whole
// frame. If not, the host is asked, and a negative answer or a missing host counts as 0.
int CAudioEffect::GetBlockLength()
{
    TLatencyQuery query;
    BuildLatencyQuery(query);
    if (query.blockFrames > 0)
        return m_format.blockBytes;
    return m_host ? std::max(m_host->GetBlockLength(this), 0) : 0;
}

int CAudioEffect::SetProperty(Property key, int value)
{
    switch (key)
    {
    case Property::SampleRate:
        m_sampleRate = value;
        return AE_OK;
    case Property::InputLayout:
    {
        // The input must be stored before the output is derived from it. After an invalid value
        // the input is Unset, so the old output layout survives while the error is returned.
        const int status = StoreLayout(m_layouts.input, value);
        UpdateOutputLayout(Layout::Unset);
        return status;
    }
    case Property::DataBufferLayout:
        return StoreLayout(m_layouts.dataBuffer, value);
    case Property::OutputLayout:
        // A layout set here lasts until the next change of InputLayout, which derives the output
        // again.
        return StoreLayout(m_layouts.output, value);
    case Property::DataBufferCount:
        CreateDataBuffers(value, 0, Layout::Unset, false);
        return AE_OK;
    case Property::MinBlockBytes:
        m_format.minBlockBytes = value;
        return AE_OK;
    default:
        return AE_ERR_FAILED;
    }
}

int CAudioEffect::GetProperty(Property key, int* value)
{
    if (!value)
        return AE_ERR_NULL_ARGUMENT;

    // Each case reports through this helper, so *value is written only for a known key.
    const auto answer = [value](int result) {
        *value = result;
        return AE_OK;
    };
    // Folding is applied to the answers alone; the stored layouts and byte counts keep their
    // stereo values.
    const bool folds = FoldsToMono(m_format);
    const bool stereo = Layout::IsStereo(m_layouts.output);

    switch (key)
    {
    case Property::SampleRate:
        return answer(m_sampleRate > 0 ? m_sampleRate : GetDefaultSampleRate());
    case Property::ChannelCount:
        return answer(stereo && !folds ? 2 : 1);
    case Property::SampleFormat:
        return answer(Layout::IsFloat(m_layouts.output) ? SampleFormat::Float : SampleFormat::Short);
    case Property::InputLayout:
        return answer(m_layouts.input);
    case Property::DataBufferLayout:
        return answer(m_layouts.dataBuffer);
    case Property::OutputLayout:
        // The stereo bit is removed so that the layout agrees with the ChannelCount of 1 reported
        // for the same state.
        return answer(folds ? m_layouts.output & ~Layout::StereoBit : m_layouts.output);
    case Property::DataBufferCount:
        return answer(m_dataBuffers.Count());
    case Property::IsPushed:
        // Pushed means that the format belongs to some class other than Pull.
        return answer(IsFormatClass(FormatFlag::ClassMask & ~FormatFlag::Pull));
    case Property::MinBlockBytes:
        return answer(m_format.minBlockBytes);
    case Property::BlockBytes:
        // Mono frames are half the size for the same number of frames: 4096 stereo bytes are
        // reported as 2048.
        return answer(folds && stereo ? m_format.blockBytes / 2 : m_format.blockBytes);
    case Property::WantedBufferCount:
        return answer(folds ? FoldedBufferCount(m_layouts.output) : m_format.dataBufferCount);
    }
    return AE_ERR_FAILED;
}

int CAudioEffect::PrepareForHost(const THostSetup* setup)
{
    AddEffectFlags(EffectFlag::PreparedForHost);

    const bool playing = HasState(StateFlag::LocalPlaying);
    IAudioEffect* chain = setup ? setup->chain : nullptr;
    // During playback the format is left alone, unless there is no context kind yet and so nothing
    // usable to preserve.
    if ((!playing || m_format.contextKind == ContextKind::None) && chain && chain->GetEffectType() == EffectType::Chain)
    {
        const TAudioFormat chainFormat = *chain->GetFormat();
        UpdateFormat(&chainFormat);
    }
    // Comes after the chain's format has been adopted, so that the check sees the final values. A
    // playing effect is not validated again.
    if (!playing)
        OnValidate();

    const int mode = GetHostMode(setup);
    if (IsCompoundMode(mode))
        AddSwitchBits(Switch::Compound, false);
    return mode;
}
