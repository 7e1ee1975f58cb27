#pragma once

#include "Base/Buffer.h"
#include "Base/List.h"

#include <span>

struct TPoolParent;

/// What every node of a pool begins with. Its links are those of its parent's children, or of the free nodes.
struct TPoolNode : TListNode
{
    static constexpr int8_t kRootLevel = -1;
    static constexpr int8_t kFree = -2;

    int8_t level;
    TPoolParent* parent;
};

/// What the root, and every node above the last level, begins with.
struct TPoolParent : TPoolNode
{
    TListHead children;
    int childCount;
};

/// Hands out the nodes of a tree from blocks, so that adding a node seldom touches the heap. Each level of the tree has
/// a node size of its own. A node keeps its last payload; a new block's are zero.
class CNodePool
{
public:
    struct TLevelShape
    {
        int nodeSize; ///< In bytes: the `sizeof` of a record that begins as a node does.
        int nodesPerBlock = 1;
    };

    CNodePool() = default;
    ~CNodePool() { Release(); }

    /// Starts an empty tree under `root`. `TrimAll` leaves a level up to `freeThreshold` free nodes.
    void Init(TPoolParent& root, std::span<const TLevelShape> shapes, int freeThreshold);
    void Release();

    /// A new child; null without a parent, below the last level and when memory is exhausted.
    TPoolNode* AllocFirstChild(TPoolParent* parent);
    TPoolNode* AllocLastChild(TPoolParent* parent);
    TPoolNode* AllocChildAfter(TPoolParent* parent, TPoolNode* sibling);
    /// Frees the node and all below it.
    void FreeNode(TPoolNode* node);

    /// Sees to it that a level has `count` free nodes, or that many more blocks; false when memory is exhausted.
    bool Reserve(int level, int count);
    bool Grow(int level, int blocks);

    /// Gives back the blocks of a level that have no node in use.
    void TrimLevel(int level);
    void RecountAndTrim(int level) { TrimLevel(level); }
    void TrimAll();

    int Used(int level) const { return m_levels[level].used; }
    int Capacity(int level) const { return m_levels[level].used + m_levels[level].freeCount; }
    int TotalBytes() const;

private:
    /// The nodes follow it.
    struct alignas(8) TBlock : TListNode
    {
        int freeCount; ///< As of the last `CountFree`.
    };

    struct TLevel
    {
        TLevelShape shape;
        TListHead blocks;
        int blockCount;
        TListHead freeNodes;
        int freeCount;
        int used;

        int BlockBytes() const { return static_cast<int>(sizeof(TBlock)) + shape.nodeSize * shape.nodesPerBlock; }
        TPoolNode* NodeOf(TBlock* block, int index) const;
    };

    /// A node made ready as a child of `parent`, but not yet among its children.
    TPoolNode* TakeNode(TPoolParent* parent);
    bool HasChildren(int level) const { return level + 1 < m_levels.Count(); }
    static void CountFree(TLevel& level);
    static void FreeBlock(TLevel& level, TBlock* block);
    void FreeAllBlocks();

    CBuffer<TLevel> m_levels;
    int m_freeThreshold = 0;
};
