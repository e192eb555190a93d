#include "tools/IniCheck.h"

#include <gtest/gtest.h>

namespace
{
struct CheckCase
{
    const char* name;
    const char* text;
    const char* problem;  // a part of the one expected message, or null for a clean file
};

const CheckCase kCheckCases[] = {
    {"clean file", "[Options]\nVersion=ver 1.0\n; a comment\nColor=4278190080\nNegative=-12\n", nullptr},
    {"escaped bracket in a comment is harmless", ";see \\[x]\n[S]\nk=v\n", nullptr},
    {"comment line holding a bracket", "[S]\n; see [other]\nk=v\n", "2: a comment line holding '['"},
    {"blank before equals", "[S]\nkey =v\n", "2: blanks around '='"},
    {"blank after equals", "[S]\nkey=\tv\n", "2: blanks around '='"},
    {"tab escape", "[S]\nk=a\\tb\n", "2: \"\\t\" reads as the byte 8"},
    {"true as a boolean", "[S]\nOn=true\n", "2: \"true\" and \"false\""},
    {"FALSE as a boolean", "[S]\n\nOff=FALSE ; old\n", "3: \"true\" and \"false\""},
    {"number of 2^32", "[S]\nBig=4294967296\n", "2: a decimal number of 2^32"},
    {"negative number beyond 32 bits", "[S]\r\nBig=-99999999999\r\n", "2: a decimal number of 2^32"},
};

TEST(IniCheckTest, RefusesWhatTheDialectWouldMisread)
{
    for (const CheckCase& c : kCheckCases)
    {
        const std::vector<std::string> problems = CheckIniText("game.ini", c.text);
        if (!c.problem)
        {
            EXPECT_TRUE(problems.empty()) << c.name << ": " << (problems.empty() ? "" : problems[0]);
            continue;
        }
        ASSERT_EQ(problems.size(), 1u) << c.name;
        EXPECT_NE(problems[0].find(std::string("game.ini:") + c.problem), std::string::npos)
            << c.name << ": " << problems[0];
    }
}
}  // namespace
