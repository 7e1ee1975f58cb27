#pragma once

#include "HostileEditor.h"
#include "Support/Windows/TempFolder.h"
#include "host/Effect.h"
#include "host/Source.h"
#include "host/StandInHost.h"

#include <thread>

struct THostileTally
{
    int64_t blocks = 0;
    int64_t succeeded = 0;
};

/// The life of one effect, or chain of effects, under a host that does anything that the contract lets it do.
/// All that it does follows from the seed, except the moments at which its second thread acts.
class CHostileRound
{
public:
    CHostileRound(const host::CModule& module, const CTempFolder& folder, uint32_t seed);
    ~CHostileRound();

    /// Reports what goes wrong as test failures. The effect may be left playing.
    THostileTally Run();

private:
    std::string Describe() const;

    // Setting up.
    host::TEffectPtr Create(TEffectID id);
    host::TEffectPtr CreateSubject();
    void Adopt(host::TEffectPtr subject);
    void StartMeddling();
    IAudioEffect& AnyEffect() { return *m_dice.From(m_effects); }

    // What the host may do at any moment.
    void Restart();
    void CalculateBlocks();
    void ChangeParameter();
    void ThrowSwitch();
    void StopStream();
    void DisturbSource();
    void Update();
    void Duplicate();
    void SaveAndLoad();
    void AskQuestions();

    /// Answers the status, having checked the block.
    int CalculateBlock(int frames);
    void ExpectRecovery();

    const host::CModule& m_module;
    const CTempFolder& m_folder;
    CDice m_dice;
    const bool m_opensEditor;
    host::CStandInHost m_host;

    host::CSource m_source{{}};
    bool m_finiteInput = true;
    TSampleLayout m_input = Layout::FloatStereo;
    TSampleLayout m_output = Layout::FloatStereo;
    int m_blockFrames = 0; ///< 0 for a different length each time.
    int64_t m_frame = 0;
    std::vector<uint8_t> m_block;
    THostileTally m_tally;

    std::optional<CHostileEditor> m_editor;
    host::TEffectPtr m_subject;
    std::vector<host::TEffectPtr> m_effects; ///< The subject and everything in it.
    std::jthread m_meddler;
};
