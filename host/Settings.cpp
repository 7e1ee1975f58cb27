/*
 * Saves an effect's state to a RIFF file and restores it through the Windows multimedia I/O calls.
 * Loading checks the record's header first, because the effect ID in it is needed before there is
 * an effect to read into. The same open file then goes on to the effect, which reads from where
 * the header ended.
 */
#include "host/Settings.h"

#include <windows.h>

#include <mmsystem.h>

namespace host
{
namespace
{
struct TRiffCloser
{
    void operator()(HMMIO file) const { mmioClose(file, 0); }
};
using TRiffFile = std::unique_ptr<HMMIO__, TRiffCloser>;

// The path comes by value because mmioOpenA takes a writable buffer. A failed open gives null, for
// which the closer is not run.
TRiffFile Open(std::string path, DWORD mode)
{
    return TRiffFile(mmioOpenA(path.data(), nullptr, mode));
}

/// The outermost record of a file, which is the host's to read as far as the end of its header.
class CRecord
{
public:
    explicit CRecord(const std::string& path) : m_file(Open(path, MMIO_READ)), m_valid(m_file && ReadHeader()) {}

    bool IsValid() const { return m_valid; }
    TEffectID GetEffectID() const { return m_header.GetEffectID(); }

    bool ReadInto(IAudioEffect& effect, TAudioFormat format)
    {
        effect.SetUserValue(static_cast<int>(m_header.versionStamp));
        effect.OnBeforePresetLoad();
        if (!effect.LoadFromRiff(m_file.get(), &m_list, m_header, &format))
            return false;

        // Reached only after a successful load; a failed one returns with the user value already
        // set.
        effect.SetSwitchMask(m_header.switchMask, /*notify*/ true);
        return true;
    }

private:
    // A header longer than the struct is accepted: the read takes the known part and the ascend
    // skips the rest, leaving the file at the next chunk.
    bool ReadHeader()
    {
        const HMMIO file = m_file.get();
        MMCKINFO chunk{};
        return mmioDescend(file, &m_list, nullptr, 0) == MMSYSERR_NOERROR && m_list.ckid == FOURCC_LIST &&
               m_list.fccType == RiffId::Record && mmioDescend(file, &chunk, &m_list, 0) == MMSYSERR_NOERROR &&
               chunk.ckid == RiffId::Header && chunk.cksize >= sizeof m_header && chunk.cksize < m_list.cksize &&
               mmioRead(file, reinterpret_cast<char*>(&m_header), sizeof m_header) == sizeof m_header &&
               mmioAscend(file, &chunk, 0) == MMSYSERR_NOERROR;
    }

    TRiffFile m_file;
    MMCKINFO m_list{};
    TRiffEffectHeader m_header;
    // Must stay the last member: ReadHeader runs in its initialiser and fills the list and the
    // header, which have to be initialised by then.
    bool m_valid;
};
} // namespace

bool SaveEffect(IAudioEffect& effect, const std::string& path, uint32_t versionStamp)
{
    const TRiffFile file = Open(path, MMIO_CREATE | MMIO_WRITE);
    return file && effect.SaveToRiff(file.get(), /*pending*/ false, versionStamp);
}

bool LoadInto(IAudioEffect& effect, const std::string& path)
{
    CRecord record(path);
    return record.IsValid() && record.ReadInto(effect, *effect.GetFormat());
}

TEffectPtr LoadEffect(const CModule& module, const std::string& path, TAudioFormat format)
{
    CRecord record(path);
    if (!record.IsValid())
        return nullptr;

    int major = GetInterfaceMajorVersion();
    // The module gets a pointer to this copy, so the record is still read with the caller's
    // format.
    TAudioFormat creationFormat = format;
    TEffectPtr effect(module.DspDllMain(record.GetEffectID(), &creationFormat, &major, nullptr, 0, nullptr));
    return effect && record.ReadInto(*effect, format) ? std::move(effect) : nullptr;
}
} // namespace host
