#pragma once

#include <TempoPitch/Abi.h>

enum class AutomationMode : int32_t
{
    Value = 0,
    Integer = 1,
};

/// Asks the host for the value of one of its controls at a position.
struct TAutomationQuery
{
    /// Among `flags`: the control has no value at this position.
    static constexpr uint8_t kNoValue = 0x20;

    int64_t position = 0; ///< Frames.
    uint32_t reserved1[5] = {};
    uint8_t flags = 0; ///< Written by the host, as is `value`.
    uint8_t reserved2[3] = {};
    float value = 0.0f;
    float minimum = 0.0f;
    float maximum = 0.0f;
    float defaultValue = 0.0f;
    int32_t controlId = -1;
    AutomationMode mode = AutomationMode::Value;
    int32_t component = -1; ///< The `SourceType` of the chain that is asked.
    uint32_t reserved3 = 0;
};

AE_CHECK_SIZE(TAutomationQuery, 64);
AE_CHECK_OFFSET(TAutomationQuery, flags, 28);
AE_CHECK_OFFSET(TAutomationQuery, value, 32);
AE_CHECK_OFFSET(TAutomationQuery, controlId, 48);
AE_CHECK_OFFSET(TAutomationQuery, component, 56);
