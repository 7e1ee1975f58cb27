#pragma once

#include <TempoPitch/FillContext.h>

/// A new descriptor that owns a copy of the data; null when there are no data or no memory.
TFillSource* CopyFillSource(const TFillSource* source);

/// Frees such a copy and clears the pointer; a descriptor that does not own its data is left alone.
/// Answers whether the descriptor's own free function was called.
bool FreeFillSource(TFillSource** source);

/// The two effects of a descriptor of `SourceType::Effect`; null for any other, and for null.
const TEffectSource* GetEffectSource(const TFillSource* source);

/// The fill callback of a source that is an effect: has that effect serve the context.
int AE_CDECL EffectSourceFillCallback(CAsynchFillContext* context);

/// Deletes an engine handle, if there is one, and clears the pointer. False for a null `handle`.
bool FreeEngineHandle(CStretchEngineHandle** handle);

// Tell the host's fill service, if there is one, what became of an item in a context.
void FillServiceItemDropped(TListNode* item, const CAsynchFillContext* context);
void FillServiceItemDone(TListNode* item, const CAsynchFillContext* context);
void FillServiceItemMoved(TListNode* item, void* target, const CAsynchFillContext* context);
