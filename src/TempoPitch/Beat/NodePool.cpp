/*
 * Carves tree nodes out of larger blocks and recycles them through a free list for each level.
 * `TakeNode` is the common path of the allocating methods: it finds the level from the parent,
 * lets `Reserve` and `Grow` add a block if no node is free, and prepares the node, which the
 * caller then links among its siblings. `FreeNode` reverses this for a whole subtree, while the
 * blocks stay allocated.
 */
#include "TempoPitch/Beat/NodePool.h"

TPoolNode* CNodePool::TLevel::NodeOf(TBlock* block, int index) const
{
    // `block + 1` is the first byte after the header. Nodes are spaced by the level's own node
    // size, not by the size of `TPoolNode`.
    return reinterpret_cast<TPoolNode*>(reinterpret_cast<char*>(block + 1) + ptrdiff_t{index} * shape.nodeSize);
}

void CNodePool::Init(TPoolParent& root, std::span<const TLevelShape> shapes, int freeThreshold)
{
    Release();
    // The root sits at -1 so that its children, one level further down, use shape 0.
    root.level = TPoolNode::kRootLevel;
    root.parent = nullptr;
    ListInitNoCheck(&root.children, &root.childCount);

    m_freeThreshold = freeThreshold;
    if (!m_levels.Allocate(std::ssize(shapes)))
        return;

    for (int index = 0; index < m_levels.Count(); ++index)
    {
        TLevel& level = m_levels[index];
        // At least one node per block, because `Reserve` divides by this number.
        level.shape = {shapes[index].nodeSize, std::max(shapes[index].nodesPerBlock, 1)};
        ListInitNoCheck(&level.blocks, &level.blockCount);
        ListInitNoCheck(&level.freeNodes, &level.freeCount);
    }
}

void CNodePool::Release()
{
    FreeAllBlocks();
    m_levels.Release();
}

TPoolNode* CNodePool::TakeNode(TPoolParent* parent)
{
    // A freed parent has level -2, which gives -1 here and is refused like a null one.
    const int index = parent ? parent->level + 1 : -1;
    if (index < 0 || index >= m_levels.Count() || !Reserve(index, 1))
        return nullptr;

    TLevel& level = m_levels[index];
    auto* node = static_cast<TPoolNode*>(ListPopFront(&level.freeNodes, &level.freeCount));
    node->level = static_cast<int8_t>(index);
    node->parent = parent;
    ++level.used;
    // A reused node may hold an old child list, so it is reset. Nodes of the last level have no
    // such fields to write to.
    if (HasChildren(index))
    {
        auto* branch = static_cast<TPoolParent*>(node);
        ListInitNoCheck(&branch->children, &branch->childCount);
    }
    return node;
}

TPoolNode* CNodePool::AllocFirstChild(TPoolParent* parent)
{
    TPoolNode* node = TakeNode(parent);
    if (node)
        ListPushFront(&parent->children, node, &parent->childCount);
    return node;
}

TPoolNode* CNodePool::AllocLastChild(TPoolParent* parent)
{
    TPoolNode* node = TakeNode(parent);
    if (node)
        ListPushBack(&parent->children, node, &parent->childCount);
    return node;
}

TPoolNode* CNodePool::AllocChildAfter(TPoolParent* parent, TPoolNode* sibling)
{
    TPoolNode* node = sibling ? TakeNode(parent) : nullptr;
    if (node)
        ListInsertAfter(&parent->children, node, sibling, &parent->childCount);
    return node;
}

void CNodePool::FreeNode(TPoolNode* node)
{
    // Makes freeing a node that is already free do nothing, as long as its block still exists.
    if (node->level == TPoolNode::kFree)
        return;

    if (HasChildren(node->level))
        while (TListNode* child = ListFirst(&static_cast<TPoolParent*>(node)->children))
            FreeNode(static_cast<TPoolNode*>(child));

    // The root has no parent: freeing it empties the tree but leaves the root itself usable.
    if (!node->parent)
        return;

    TLevel& level = m_levels[node->level];
    // The same links serve both lists, so the node must leave its siblings before it joins the
    // free nodes.
    ListRemove(node, &node->parent->childCount);
    ListPushBack(&level.freeNodes, node, &level.freeCount);
    node->level = TPoolNode::kFree;
    --level.used;
}

bool CNodePool::Reserve(int level, int count)
{
    const int missing = count - m_levels[level].freeCount;
    const int perBlock = m_levels[level].shape.nodesPerBlock;
    // Rounds up to whole blocks: with 30 nodes free and 100 per block, a count of 250 misses 220
    // and adds (220 + 99) / 100 = 3 blocks.
    return missing <= 0 || Grow(level, (missing + perBlock - 1) / perBlock);
}

bool CNodePool::Grow(int index, int blocks)
{
    TLevel& level = m_levels[index];
    for (; blocks > 0; --blocks)
    {
        auto* block = static_cast<TBlock*>(MyAlloc(level.BlockBytes(), MemoryKind::Zeroed));
        // Blocks added before the failure stay in the level, and their nodes can be used.
        if (!block)
            return false;

        ListPushBack(&level.blocks, block, &level.blockCount);
        for (int place = 0; place < level.shape.nodesPerBlock; ++place)
        {
            TPoolNode* node = level.NodeOf(block, place);
            node->level = TPoolNode::kFree;
            ListPushBack(&level.freeNodes, node, &level.freeCount);
        }
    }
    return true;
}

void CNodePool::FreeAllBlocks()
{
    // The free lists still refer to the freed blocks afterwards, so `Release` drops the levels
    // next.
    for (TLevel& level : m_levels)
        while (TListNode* block = ListPopFront(&level.blocks, &level.blockCount))
            MyFree(block);
}
