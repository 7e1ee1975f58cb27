#pragma once

#include <TempoPitch/EffectId.h>

#include <atomic>
#include <cmath>
#include <optional>
#include <string>

/// Parameter values that are closer than this count as equal.
inline constexpr double kValueTolerance = 1e-6;

inline bool IsNear(double first, double second)
{
    return std::abs(first - second) < kValueTolerance;
}

/// The ids of the parameters that the framework defines for every effect that wants them.
namespace CommonParameter
{
inline constexpr int DryWet = 16385;
inline constexpr int DifferenceSignal = 16386;
inline constexpr int FadeLength = 16641;
inline constexpr int DifferencePeakLeft = 16642;
inline constexpr int DifferencePeakRight = 16643;
inline constexpr int PeakLeftPost = 16644;
inline constexpr int PeakRightPost = 16645;
inline constexpr int PeakLeftPre = 16646;
inline constexpr int PeakRightPre = 16647;
inline constexpr int MarkerDetect = 16648;

constexpr bool IsReserved(int id)
{
    return id >= DryWet && id <= MarkerDetect;
}
} // namespace CommonParameter

/// What value parameters and parameter buffers have in common.
class CAudioParameter
{
public:
    static constexpr int kNoLink = -1;

    CAudioParameter() = default;
    CAudioParameter(TEffectID owner, int id, const char* name, uint32_t flags);
    ~CAudioParameter();

    int GetID() const { return m_id; }
    TEffectID GetOwnerID() const { return m_owner; }
    /// Null when the parameter was given none.
    const char* GetName() const { return m_name ? m_name->c_str() : nullptr; }
    /// Both answer `destination`, or null without a name. The first needs room for the whole name.
    char* CopyName(char* destination) const;
    char* CopyNameBounded(char* destination, int size) const;

    uint32_t GetFlags() const { return m_flags; }
    bool HasFlags(uint32_t flags) const { return (m_flags & flags) == flags; }

    /// Count the readers and answer the new count, which never falls below 0 and never ends the parameter's life.
    int AddRef() { return ++m_useCount; }
    int Release();

    /// The id of the host's control that automates the parameter.
    int GetLink() const { return m_link; }
    void SetLink(int controlId) { m_link = controlId; }
    void ClearLink() { m_link = 0; }

    /// Keeps a copy of the data in a module-wide table for as long as the parameter lives. Answers its place, or -1.
    int RegisterSharedData(int key, const void* data, int bytes);
    /// That copy; null unless it was registered under this key.
    const void* GetSharedData(int key) const;

private:
    void ReleaseSharedData();

    std::optional<std::string> m_name;
    int m_id = -1;
    TEffectID m_owner = 0;
    std::atomic<int> m_useCount = 0;
    uint32_t m_flags = 0;
    int m_sharedSlot = -1;
    int m_link = kNoLink;
};

/// Describes a value parameter, so that an effect can keep its parameters in a table.
struct TParameterSpec
{
    int id;
    const char* name;
    float minimum;
    float maximum;
    float defaultValue;
    uint32_t flags = 0;
};

/// A number with a range and a default. Any thread may read and set the value.
class CAudioParameterValue : public CAudioParameter
{
public:
    CAudioParameterValue(TEffectID owner, const TParameterSpec& spec);

    /// Writes through the pointers that are given; false when there is none.
    bool GetRange(float* minimum, float* maximum, float* defaultValue) const;
    /// False, and no change, unless the range has a width and holds the default. The value stays as it is.
    bool SetRange(float minimum, float maximum, float defaultValue);

    float GetValue() const { return m_value.load(std::memory_order_relaxed); }
    void SetValue(float value, bool clamp = false);
    void ResetToDefault() { SetValue(m_default); }

private:
    float m_minimum;
    float m_maximum;
    float m_default;
    std::atomic<float> m_value;
};
