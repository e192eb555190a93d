/*
 * Tests the path from a skin recipe's text to its pieces, the drawn atlas image and the texture
 * map that tells where each piece lies. The `ShippedSkin` tests share one parse and one drawing of
 * the real recipe, held in static members, and assert `parsed` before they rely on them. The
 * `SkinRecipe` tests use small recipes written inline, for the parser's refusals and for a whole
 * package build. Tests that read a map back go through the global `OvConfig` store and empty it on
 * both sides, so no values leak between tests.
 */
#include "tools/SkinAtlas.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvDataFile.h"
#include "tests/Engine/foundation/FileTestSupport.h"
#include "tools/ContentBuilder.h"

namespace
{
// An unset or empty variable falls back to the path compiled in.
std::string SourceDirectory()
{
    const char* dir = std::getenv("KORV_SOURCE_DIR");
    return dir && *dir ? dir : KORV_BUILD_SOURCE_DIR;
}

// The shipped recipe, parsed once.
class ShippedSkin : public ::testing::Test
{
protected:
    // Runs once before the suite's first test. It asserts nothing itself: the outcome is kept in
    // `parsed` and `parseError` for the tests to report.
    static void SetUpTestSuite()
    {
        std::ifstream in(SourceDirectory() + "/content/UI/Skin/Atlas.skin", std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string error;
        parsed = ParseSkinRecipe(text, recipe, error);
        parseError = error;
        // Keyed by name, so a repeated name would leave one entry here; the overlap check
        // therefore walks `SkinPieces` itself.
        for (const SkinPiece& piece : SkinPieces(recipe))
            pieces[piece.name] = piece;
        texels = DrawSkinAtlas(recipe);
    }

    static bool Has(const std::string& name) { return pieces.count(name) != 0; }

    static inline bool parsed = false;
    static inline std::string parseError;
    static inline SkinRecipe recipe;
    static inline std::map<std::string, SkinPiece> pieces;
    static inline std::vector<uint32_t> texels;
};

// Each prefix stands for nine names, one per corner, edge and middle of a stretchable frame.
const char* const kNinePartPrefixes[] = {"Window", "MultiList"};
// Each prefix stands for three names, ending in _Normal, _Over and _Clicked.
const char* const kThreeStatePrefixes[] = {
    "Button_Default",     "Button_Menu",          "ComboboxButton",       "HScrollBarLeftButton",
    "HScrollBarRightButton", "HScrollBarThumb",   "VScrollBarUpButton",   "VScrollBarDownButton",
    "VScrollBarThumb",    "MultiListHeaderButton"};
// Looked up exactly as spelled, so a renamed piece in the recipe must be renamed here too.
const char* const kSinglePieces[] = {
    "MouseArrow",        "Titlebar",          "ComboboxEditLeft",  "ComboboxEditMiddle", "CheckboxNormal",
    "CheckboxMark",      "HScrollBarSegment", "VScrollBarSegment", "HeaderBarSplitterNormal", "ProgressBarLeft",
    "ProgressBarMiddle", "ProgressBarRight",  "ProgressBarLitSegment", "EditBoxLeft",  "EditBoxMiddle",
    "EditBoxRight",      "EditBoxCarat",      "TextSelectionBrush", "MainMenuFrame",   "SinglePlayerFrame"};

TEST_F(ShippedSkin, EveryPieceTheWidgetsUseIsThereInsideTheImageWithoutOverlap)
{
    ASSERT_TRUE(parsed) << parseError;
    EXPECT_EQ(recipe.width, 512);
    EXPECT_EQ(recipe.height, 1024);
    for (const char* prefix : kNinePartPrefixes)
        for (const char* part : {"TopLeft", "Top", "TopRight", "Left", "Background", "Right", "BottomLeft", "Bottom",
                                 "BottomRight"})
            EXPECT_TRUE(Has(std::string(prefix) + part)) << prefix << part;
    for (const char* prefix : kThreeStatePrefixes)
        for (const char* state : {"_Normal", "_Over", "_Clicked"})
            EXPECT_TRUE(Has(std::string(prefix) + state)) << prefix << state;
    for (const char* name : kSinglePieces)
        EXPECT_TRUE(Has(name)) << name;

    const std::vector<SkinPiece> all = SkinPieces(recipe);
    for (size_t i = 0; i < all.size(); ++i)
    {
        const SkinPiece& a = all[i];
        EXPECT_GT(a.width, 0) << a.name;
        EXPECT_GT(a.height, 0) << a.name;
        EXPECT_LE(a.x + a.width, recipe.width) << a.name;
        EXPECT_LE(a.y + a.height, recipe.height) << a.name;
        // Starting after `i` compares each pair once and no piece with itself.
        for (size_t j = i + 1; j < all.size(); ++j)
        {
            const SkinPiece& b = all[j];
            // The far edges are exclusive, so pieces may touch: one at x 8 with width 8 ends at 16
            // and does not overlap one that starts at 16.
            const bool overlap = a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
            EXPECT_FALSE(overlap) << a.name << " and " << b.name;
        }
    }
}

TEST_F(ShippedSkin, EveryPieceHasInkAndTexelZeroStaysTransparent)
{
    ASSERT_TRUE(parsed) << parseError;
    // Guards the indexing below, which reads the image row by row with `recipe.width` texels to a
    // row.
    ASSERT_EQ(texels.size(), size_t(recipe.width) * recipe.height);
    // Alpha is the top byte of a texel.
    EXPECT_EQ(texels[0] >> 24, 0u);
    for (const auto& [name, piece] : pieces)
    {
        int32_t inked = 0;
        // A texel counts as ink when its alpha is above 0x40, so faint edges are left out.
        for (int32_t y = piece.y; y < piece.y + piece.height; ++y)
            for (int32_t x = piece.x; x < piece.x + piece.width; ++x)
                inked += (texels[size_t(y) * recipe.width + x] >> 24) > 0x40;
        // Most of every piece is drawn; the arrow and the caret leave room around their shapes.
        const int32_t area = piece.width * piece.height;
        // Passes when more than an eighth of the area is inked: a 16 by 8 piece has 128 texels and
        // needs at least 17.
        EXPECT_GT(inked * 8, area) << name << ": " << inked << " of " << area;
    }
    // The three states of a button differ, so hovering and pressing show.
    const SkinPiece& normal = pieces.at("Button_Default_Normal");
    const SkinPiece& over = pieces.at("Button_Default_Over");
    // Offset from a piece's top left texel to its middle, usable for both states because they
    // share the image's row length. A 16 by 8 piece in the 512 wide atlas gives 4 * 512 + 8 =
    // 2056.
    const size_t middle = size_t(normal.height / 2) * recipe.width + normal.width / 2;
    EXPECT_NE(texels[size_t(normal.y) * recipe.width + normal.x + middle],
              texels[size_t(over.y) * recipe.width + over.x + middle]);
}

TEST_F(ShippedSkin, TheWrittenMapReadsBackThroughTheStore)
{
    ASSERT_TRUE(parsed) << parseError;
    const std::string text = SkinTextureMapText(recipe, "UI.Skin.Atlas");
    OvConfig::Destroy();
    // The name given here becomes the first part of each key, followed by the section and the
    // entry.
    OvConfig::LoadText("UITextureMap", text.data(), static_cast<int32_t>(text.size()));
    EXPECT_STREQ(OvConfig::GetString("UITextureMap.General.Imagefile", "")->Text(), "UI.Skin.Atlas");
    EXPECT_EQ(*OvConfig::GetFloat("UITextureMap.General.NativeHorzRes", 0.0f), 512.0f);
    EXPECT_EQ(*OvConfig::GetFloat("UITextureMap.General.NativeVertRes", 0.0f), 1024.0f);
    for (const auto& [name, piece] : pieces)
    {
        const std::string section = "UITextureMap." + name;
        // The parser refuses negative positions and sizes, so the default of -1 can't match a
        // piece and a missing entry fails.
        EXPECT_EQ(*OvConfig::GetInt((section + ".XPos").c_str(), -1), piece.x) << name;
        EXPECT_EQ(*OvConfig::GetInt((section + ".YPos").c_str(), -1), piece.y) << name;
        EXPECT_EQ(*OvConfig::GetInt((section + ".Width").c_str(), -1), piece.width) << name;
        EXPECT_EQ(*OvConfig::GetInt((section + ".Height").c_str(), -1), piece.height) << name;
    }
    OvConfig::Destroy();
}

struct RecipeCase
{
    const char* name;
    const char* text;
    const char* error;  // part of the message
};

const RecipeCase kRefusedRecipes[] = {
    {"outside the atlas", "atlas 64 64\nsingle A 8 8 8 8 box\nsingle B 60 8 8 8 box\n",
     "line 3: piece \"B\" lies outside"},
    {"three states run out of the atlas", "atlas 64 64\nthree Button_X 0 48 16 8 button\n",
     "line 2: piece \"Button_X_Clicked\" lies outside"},
    {"the same name twice", "atlas 64 64\nsingle A 8 8 8 8 box\n\nsingle A 24 8 8 8 box\n",
     "line 4: piece \"A\" is named twice"},
    {"a nine-part piece named like a single", "atlas 64 64\nsingle WTop 40 40 4 4 box\nnine W 2 2 4 4 window\n",
     "line 3: piece \"WTop\" is named twice"},
    {"overlap", "atlas 64 64\nsingle A 8 8 8 8 box\nsingle B 12 12 8 8 box\n", "line 3: piece \"B\" overlaps \"A\""},
    {"texel zero", "atlas 64 64\nsingle A 0 0 8 8 box\n", "texel (0, 0)"},
    {"colour of six digits", "atlas 64 64\nsingle A 8 8 8 8 box #FF0000\n", "line 2: colour \"#FF0000\""},
    {"a dot in a name", "atlas 64 64\nsingle A.B 8 8 8 8 box\n", "line 2: piece name \"A.B\""},
    {"unknown look", "atlas 64 64\nthree B 8 8 8 8 pointer\n", "line 2: no look \"pointer\""},
    {"no size", "atlas 64 64\nsingle A 8 8 0 8 box\n", "line 2: a piece of \"A\" has no size"},
    {"negative position", "atlas 64 64\nsingle A -8 8 8 8 box\n", "line 2: positions and sizes"},
};

TEST(SkinRecipe, RefusalsNameTheSourceLine)
{
    for (const RecipeCase& c : kRefusedRecipes)
    {
        SkinRecipe recipe;
        std::string error;
        EXPECT_FALSE(ParseSkinRecipe(c.text, recipe, error)) << c.name;
        // Looks for a part of the message, so its wording around that part may change freely.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    }
}

TEST(SkinRecipe, TheBuilderPacksTheImageAndItsMapOrRefusesASecondMap)
{
    TempDirectory directory;
    const std::filesystem::path content = directory / "content";
    // The fields are x, y, width and height of the first state; three states of height 8 from y 2
    // end at 26, inside the 32 rows.
    WriteWholeFile(content / "UI/Skin/Atlas.skin", "atlas 32 32\nthree Button_A 4 2 8 8 button\n");
    std::ostringstream log;
    ContentBuilder builder;
    ASSERT_TRUE(builder.Build(content, directory / "Packages.dat", log)) << log.str();
    OvDataFile archive(OvString((directory / "Packages.dat").string().c_str()));
    OvConfig::Destroy();
    OvConfig::LoadFrom(archive, OvString());
    EXPECT_STREQ(OvConfig::GetString("UITextureMap.General.Imagefile", "")->Text(), "UI.Skin.Atlas");
    // The second state lies one height below the first, 2 + 8 = 10. The default of 0 would fail
    // the check if the entry were missing.
    EXPECT_EQ(*OvConfig::GetInt("UITextureMap.Button_A_Over.YPos", 0), 10);
    // The image must be in the package under the same name that the map's Imagefile entry gives.
    EXPECT_TRUE(archive.OpenRead("UI.Skin.Atlas", ResourceType::Texture));
    archive.CloseRead();
    OvConfig::Destroy();

    // A hand-written map beside the recipe would be a second resource of the same name.
    WriteWholeFile(content / "Config/Main/UITextureMap.ini", "[General]\nImagefile=Other\n");
    std::ostringstream refused;
    // Writes to another path because `archive` still holds the first package.
    EXPECT_FALSE(builder.Build(content, directory / "Second.dat", refused));
    // The refusal has to name the clashing resource so that an author can find it.
    EXPECT_NE(refused.str().find("UITextureMap"), std::string::npos) << refused.str();
}
}  // namespace
