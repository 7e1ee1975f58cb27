#pragma once

#include "Support/Windows/MessageBoxes.h"
#include "host/Effect.h"
#include "host/StandInHost.h"

#include <gtest/gtest.h>

/// A test that goes through the built DLL, with a host of its own. A message box that the test does not take fails it.
class CModuleFixture : public testing::Test
{
protected:
    void TearDown() override { EXPECT_EQ(boxes.Take(), std::vector<std::string>()); }

    host::TEffectPtr Create(TEffectID id) { return host::CreateEffect(module, id, host::MakeFormat(standIn)); }

    CMessageBoxes boxes;
    host::CStandInHost standIn;
    host::CModule module;
};
