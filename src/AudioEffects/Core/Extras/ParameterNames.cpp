/*
 * Copies a parameter's name out; answers null, without copying, for no name or a size below one.
 */
#include "AudioEffects/Core/Parameter.h"
#include "Base/Text.h"

char* CAudioParameter::CopyName(char* destination) const
{
    return m_name ? SafeStrCopy(destination, m_name->c_str(), m_name->size() + 1) : nullptr;
}

char* CAudioParameter::CopyNameBounded(char* destination, int size) const
{
    return m_name && size > 0 ? SafeStrCopy(destination, m_name->c_str(), size) : nullptr;
}
