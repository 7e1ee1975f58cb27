#include "AudioEffects/Storage/RiffChunks.h"

namespace
{
constexpr int64_t kChunkHeadSize = 8;
constexpr int64_t kFirstPieceSize = 65536;

int64_t EndOf(const MMCKINFO& chunk)
{
    return int64_t{chunk.dwDataOffset} + chunk.cksize;
}
} // namespace

bool WriteChunk(HMMIO file, FOURCC id, const void* data, size_t size)
{
    MMCKINFO chunk{};
    chunk.ckid = id;
    chunk.cksize = static_cast<DWORD>(size);
    if (mmioCreateChunk(file, &chunk, 0) != MMSYSERR_NOERROR)
        return false;

    const auto length = static_cast<LONG>(size);
    const bool written = mmioWrite(file, static_cast<const char*>(data), length) == length;
    return mmioAscend(file, &chunk, 0) == MMSYSERR_NOERROR && written;
}

bool CChunkWalk::Next()
{
    if (!Finish())
        return false;

    const int64_t position = mmioSeek(m_file, 0, SEEK_CUR);
    if (position >= 0 && position + kChunkHeadSize > EndOf(m_list))
        return false;

    // File positions are signed 32-bit numbers: leaving a chunk that ends beyond them would seek backwards.
    m_chunk = {};
    m_sound = mmioDescend(m_file, &m_chunk, &m_list, 0) == MMSYSERR_NOERROR &&
              EndOf(m_chunk) <= std::min<int64_t>(EndOf(m_list), INT_MAX - 1);
    m_entered = m_sound;
    return m_sound;
}

bool CChunkWalk::Finish()
{
    if (std::exchange(m_entered, false))
        m_sound = mmioAscend(m_file, &m_chunk, 0) == MMSYSERR_NOERROR;
    return m_sound;
}

bool CChunkWalk::ReadBlock(CBuffer<uint8_t>& block, uint32_t size) const
{
    block.Release();
    if (size > m_chunk.cksize)
        return false;

    // Even the outermost size may be a lie, so the block grows only as fast as the file delivers.
    while (block.size() < size)
    {
        const int filled = block.Count();
        const int64_t wanted = std::min<int64_t>(size, std::max(kFirstPieceSize, int64_t{filled} * 2));
        if (!block.Grow(wanted, MemoryKind::Data) || !ReadExactly(m_file, &block[filled], block.size() - filled))
            return false;
    }
    return true;
}

bool CChunkWalk::ReadExactly(HMMIO file, void* data, size_t size)
{
    const auto length = static_cast<LONG>(size);
    return mmioRead(file, static_cast<char*>(data), length) == length;
}
