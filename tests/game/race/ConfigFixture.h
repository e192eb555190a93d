#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "Engine/foundation/OvConfig.h"

// Each test starts from an empty configuration store and feeds it the ini text it needs.
class ConfigFixture : public ::testing::Test
{
protected:
    void SetUp() override { OvConfig::Destroy(); }
    void TearDown() override { OvConfig::Destroy(); }

    static void LoadIni(const char* fileName, const char* text)
    {
        OvConfig::LoadText(OvString(fileName), text, static_cast<int32_t>(std::strlen(text)));
    }
};
