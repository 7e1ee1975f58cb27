/*
 * Lets storage tests carry effects through RIFF records and compare what went in with what comes
 * out. A test gives an effect its parameters, byte buffer and user data, turns it into a record
 * with Save, and feeds that record, changed or not, to Load for a new effect or to LoadInto for an
 * existing one. The effect logs the parameter IDs it is notified of, so a test can see what
 * loading announced. Records pass through files in one temporary folder.
 */
#pragma once

#include "AudioEffects/Core/AudioEffect.h"
#include "Support/Windows/ModuleFixture.h"
#include "Support/Windows/TempFolder.h"
#include "host/Settings.h"

#include <TempoPitch/TimeParameters.h>

/// An effect with whatever a test gives it, under any ID.
class CStoredEffect : public CAudioEffect
{
public:
    static constexpr int kBuffer = 12;

    explicit CStoredEffect(std::initializer_list<int> parameterIds = {}, TEffectID id = EffectId::Placeholder)
        : CAudioEffect(0, EffectFlag::CalcInPlace, nullptr)
    {
        m_effectId = id;
        for (const int parameterId : parameterIds)
            AddParameter({parameterId, "gain", -4096, 4096, 0.25f});
    }

    // Has to come before SetBuffer and Buffer, which address the buffer by its ID; Buffer
    // dereferences the lookup without a check.
    void AddBuffer(const std::string& content, uint32_t flags = 0)
    {
        AddByteParameterBuffer({.id = kBuffer, .name = "curve", .flags = flags});
        SetBuffer(content);
    }

    void SetBuffer(const std::string& content)
    {
        SetParameterBufferData(kBuffer, content.data(), static_cast<int>(content.size()), /*resize*/ true);
    }

    std::string Buffer()
    {
        const auto bytes = FindParameterBuffer(kBuffer)->GetBytes();
        return {bytes.begin(), bytes.end()};
    }

    int AE_CALL OnParameterChanged(int id) override
    {
        announced.push_back(id);
        return CAudioEffect::OnParameterChanged(id);
    }

    std::vector<uint8_t> userData;
    std::vector<int> announced;

protected:
    std::span<const uint8_t> GetUserData(int index) override
    {
        // There is one block of user data, at index 0; other indexes give an empty span.
        return index == 0 ? std::span(userData) : std::span<uint8_t>();
    }

    // The index is ignored, so data that arrives under another index also replaces the block at 0.
    int SetUserData(std::span<const uint8_t> data, int) override
    {
        userData.assign(data.begin(), data.end());
        return AE_OK;
    }
};

class CStorageFixture : public CModuleFixture
{
protected:
    /// The effect's RIFF record.
    std::string Save(IAudioEffect& effect)
    {
        EXPECT_TRUE(host::SaveEffect(effect, folder.Path("saved.riff")));
        return ReadWholeFile(folder.Path("saved.riff"));
    }

    host::TEffectPtr Load(const std::string& record)
    {
        return host::LoadEffect(module, folder.Write("record.riff", record), host::MakeFormat(standIn));
    }

    bool LoadInto(IAudioEffect& effect, const std::string& record)
    {
        return host::LoadInto(effect, folder.Write("record.riff", record));
    }

    /// A container with both its members.
    host::TEffectPtr CreateFullContainer()
    {
        host::TEffectPtr container = Create(EffectId::Container);
        container->FindEffect(EffectId::TempoPitch, 0)->SetParameterValueByID(ParameterId::Pitch, 3.0f, true);
        container->FindEffect(EffectId::Resample, 0)->SetParameterValueByID(ParameterId::Tempo, 1.5f, true);
        return container;
    }

    CTempFolder folder;
};

/// Bytes that do not pack.
inline std::string Noise(size_t size)
{
    // The top byte of a linear congruential state is taken because its low bits repeat after short
    // periods. The seed is fixed, so runs agree: state 1 gives byte 0, and the next state,
    // 1015568748, gives 60.
    std::string bytes;
    for (uint32_t state = 1; bytes.size() < size; state = state * 1664525 + 1013904223)
        bytes += static_cast<char>(state >> 24);
    return bytes;
}
