#pragma once

/// Writing and reading RIFF chunks on the host's file handle. The reading side trusts no size that the file gives.

#include "Base/Buffer.h"

#include <windows.h>

#include <mmsystem.h>

/// Writes a whole chunk.
bool WriteChunk(HMMIO file, FOURCC id, const void* data, size_t size);

/// Writes a list around what `writeContent()` writes. The list is closed even when that answers false.
template <typename TWrite>
bool WriteList(HMMIO file, FOURCC type, TWrite writeContent)
{
    MMCKINFO list{};
    list.fccType = type;
    if (mmioCreateChunk(file, &list, MMIO_CREATELIST) != MMSYSERR_NOERROR)
        return false;

    const bool written = writeContent();
    return mmioAscend(file, &list, 0) == MMSYSERR_NOERROR && written;
}

/// Steps through the chunks of a list, from the file's position on.
class CChunkWalk
{
public:
    CChunkWalk(HMMIO file, const MMCKINFO& list) : m_file(file), m_list(list) {}

    /// Leaves the current chunk and enters the next. False at the end of the list, and for a chunk that cannot be
    /// read or does not lie inside the list.
    bool Next();
    /// Leaves the current chunk, and answers whether the walk has met no fault.
    bool Finish();

    const MMCKINFO& Chunk() const { return m_chunk; }
    bool Is(FOURCC id) const { return m_chunk.ckid == id; }
    bool IsList(FOURCC type) const { return Is(FOURCC_LIST) && m_chunk.fccType == type; }

    /// These read from the start of the current chunk, and fail when it or the file is too short.
    template <typename TRecord>
    bool Read(TRecord& record) const
    {
        return m_chunk.cksize >= sizeof record && ReadExactly(m_file, &record, sizeof record);
    }
    bool ReadBlock(CBuffer<uint8_t>& block, uint32_t size) const;

    static bool ReadExactly(HMMIO file, void* data, size_t size);

private:
    HMMIO m_file;
    MMCKINFO m_list;
    MMCKINFO m_chunk{};
    bool m_entered = false;
    bool m_sound = true;
};
