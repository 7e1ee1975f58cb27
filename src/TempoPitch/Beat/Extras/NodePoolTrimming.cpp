/*
 * Returns unused memory of the pool: `TrimAll` picks the levels with more free nodes than the
 * threshold, and `TrimLevel` recounts the free nodes of each block there and releases the blocks
 * that hold nothing else.
 */
#include "TempoPitch/Beat/NodePool.h"

void CNodePool::CountFree(TLevel& level)
{
    for (TListNode* link = ListFirst(&level.blocks); link; link = ListNext(link))
    {
        auto* block = static_cast<TBlock*>(link);
        block->freeCount = 0;
        for (int place = 0; place < level.shape.nodesPerBlock; ++place)
            block->freeCount += level.NodeOf(block, place)->level == TPoolNode::kFree;
    }
}

void CNodePool::FreeBlock(TLevel& level, TBlock* block)
{
    // The nodes lie inside the block but are still linked to others outside it, so they must leave
    // their list before the memory goes.
    for (int place = 0; place < level.shape.nodesPerBlock; ++place)
        ListRemove(level.NodeOf(block, place), &level.freeCount);
    ListRemove(block, &level.blockCount);
    MyFree(block);
}

void CNodePool::TrimLevel(int index)
{
    TLevel& level = m_levels[index];
    CountFree(level);
    for (TListNode* link = ListFirst(&level.blocks); link;)
    {
        // The step to the next link comes first, because `FreeBlock` may release this one.
        auto* block = static_cast<TBlock*>(std::exchange(link, ListNext(link)));
        if (block->freeCount == level.shape.nodesPerBlock)
            FreeBlock(level, block);
    }
}

void CNodePool::TrimAll()
{
    for (int index = 0; index < m_levels.Count(); ++index)
        if (m_levels[index].freeCount > m_freeThreshold)
            TrimLevel(index);
}

int CNodePool::TotalBytes() const
{
    int bytes = 0;
    for (const TLevel& level : m_levels)
        bytes += level.blockCount * level.BlockBytes();
    return bytes;
}
