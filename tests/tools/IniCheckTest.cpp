/*
 * Runs small ini texts through CheckIniText and CheckUiIniText and compares the problems they
 * return with a table. Both tests share ExpectProblems, which takes the table and the check to
 * call, so a new case is one more row. A row expects either no problem at all or a single one.
 */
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

// Line numbers count from 1 and include blank lines, so "[S]\n\nOff=FALSE" is reported at 3.
// Color=4278190080 passes because it is still below 2^32 = 4294967296, the first value refused.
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

// Each case finds no problem, or exactly the one it names.
template <size_t N, typename Check>
void ExpectProblems(const CheckCase (&cases)[N], const char* fileName, Check check)
{
    for (const CheckCase& c : cases)
    {
        const std::vector<std::string> problems = check(fileName, c.text);
        if (!c.problem)
        {
            EXPECT_TRUE(problems.empty()) << c.name << ": " << (problems.empty() ? "" : problems[0]);
            continue;
        }
        // Stops here on a wrong count, since the next check reads problems[0].
        ASSERT_EQ(problems.size(), 1u) << c.name;
        // The pieces join to a prefix such as "game.ini:2: blanks around '='", so file name and
        // line are checked along with the wording.
        EXPECT_NE(problems[0].find(std::string(fileName) + ":" + c.problem), std::string::npos)
            << c.name << ": " << problems[0];
    }
}

TEST(IniCheckTest, RefusesWhatTheDialectWouldMisread)
{
    ExpectProblems(kCheckCases, "game.ini", CheckIniText);
}
}  // namespace

namespace
{
// Colours take '#' and eight hex digits, so "#FF0000" with six is refused. A dot is refused in a
// key under [Components] but accepted under [Fonts].
const CheckCase kUiCheckCases[] = {
    {"clean widgets", "[Components]\nA_Window=Frame,1,2,3,4\nA_Label$Color=#FFC0E8FF\nA_Label$Shadow=1,1,#80000000\n",
     nullptr},
    {"list colour field", "[Components]\nList=0,1,2,3,4,#FF3A7898\n", nullptr},
    {"dot in a widget name", "[Components]\nMain.Window=0,1,2,3,4\n", "2: widget name \"Main.Window\""},
    {"short colour", "[Components]\nX$Color=#FF0000\n", "2: colour \"#FF0000\""},
    {"decimal colour", "[Button_Default]\nTextColorNormal=4294967295\n", "2: colour \"4294967295\""},
    {"shadow colour not hex", "[Components]\nX$Shadow=2,2,#GG000000\n", "2: colour \"#GG000000\""},
    {"hex field of a list", "[Components]\n\nList=0,1,2,3,4,#12\n", "3: colour \"#12\""},
    {"dotted key outside the components", "[Fonts]\nFace.Bold=1\n", nullptr},
    {"list inside a window", "[Components]\nWnd$List=0,1,2,3,4\nWnd$List$ColumnWidths=100\n",
     "3: list name \"Wnd$List\""},
    {"plain list name", "[Components]\nProfiles_List$ColumnWidths=100,50\n", nullptr},
};

TEST(IniCheckTest, UiFileRefusesDottedWidgetNamesAndMalformedColours)
{
    ExpectProblems(kUiCheckCases, "UI.ini", CheckUiIniText);
}
}  // namespace
