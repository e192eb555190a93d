#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvFileSystem.h"
#include "Engine/foundation/OvLocalization.h"
#include "game/frontend/AIProfileCatalogue.h"
#include "game/frontend/CTournamentManager.h"
#include "game/frontend/MapCatalogue.h"
#include "game/race/ShipCatalogue.h"

namespace fs = std::filesystem;

namespace
{
fs::path ContentFolder()
{
    const char* sourceDir = std::getenv("KORV_SOURCE_DIR");
    return fs::path(sourceDir && *sourceDir ? sourceDir : KORV_BUILD_SOURCE_DIR) / "content";
}

// Whether content/ holds a source for the resource "<Folder>.<Subfolder>.<Name>".
bool HasSource(const std::string& identifier)
{
    const size_t first = identifier.find('.');
    const size_t second = identifier.find('.', first + 1);
    if (first == std::string::npos || second == std::string::npos)
        return false;
    const fs::path folder = ContentFolder() / identifier.substr(0, first) / identifier.substr(first + 1, second - first - 1);
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        if (entry.path().stem() == identifier.substr(second + 1))
            return true;
    return false;
}

// The game's own campaign, checked against its own ships, AI profiles and map list. The map files
// are not read: every map of "Maps.List.Names" with an unlock id counts as catalogued.
TEST(SampleCampaignTest, LoadsWithoutAComplaintAndLeadsFromTheFirstTournamentToTheLast)
{
    OvConfig::Destroy();
    OvFileSystem content(OvString(ContentFolder().c_str()));
    for (const char* file : {"build", "tubers", "AIProfiles", "Maps", "Campaign", "LocalizationEnglish"})
        OvConfig::LoadFrom(content, OvString(file));
    OvLocalization::Instance().Load();
    gShipCatalogue.Load();
    AIProfileCatalogue profiles;
    profiles.Load();
    MapCatalogue maps;
    const OvString names = *OvConfig::GetString(OvString("Maps.List.Names"), OvString());
    for (int32_t field = 0; !names.Field(',', field).IsEmpty(); ++field)
    {
        const OvString name = names.Field(',', field);
        MapDescriptor descriptor;
        descriptor.unlockId = *OvConfig::GetInt(OvString("Maps.").Concat(name).ConcatText(".UnlockID"), -1);
        if (descriptor.unlockId < 0)
            continue;
        maps.Names().PushBack(name);
        maps.Insert(name, descriptor);
    }

    OvDebugTraceCapture capture;
    CTournamentManager campaign;
    campaign.LoadCampaign(maps, profiles);
    for (const std::string& trace : capture.Traces())
        EXPECT_EQ(trace.find("CAMPAIGN:"), std::string::npos) << trace;
    ASSERT_EQ(campaign.tournaments.Count(), 3);

    for (TournamentRecord& record : campaign.tournaments)
    {
        SCOPED_TRACE(record.number);
        EXPECT_EQ(record.name.Find(OvString("Tournaments:")), -1) << "untranslated name";
        EXPECT_EQ(record.description.Find(OvString("Tournaments:")), -1) << "untranslated description";
        EXPECT_TRUE(HasSource(record.descriptionImage.Text())) << record.descriptionImage.Text();
        EXPECT_GE(record.maps.Count(), 2);
        EXPECT_LE(record.opponents.Count(), kParticipantCount - 1);
        for (int32_t d = 0; d < 3; ++d)
        {
            EXPECT_GE(record.MinWins(d), 1);
            EXPECT_LE(record.MinWins(d), record.maps.Count());
        }
    }

    TournamentRecord& first = campaign.tournaments.Front();
    TournamentRecord& second = campaign.tournaments.At(1);
    TournamentRecord& last = campaign.tournaments.Back();
    EXPECT_EQ(*OvConfig::GetString(OvString("Campaign.List.DefaultUnlocked"), OvString()), OvString().AppendNumber(first.unlockId, 1, 10, true));
    EXPECT_EQ(first.unlockTournament.ToInt(10), second.unlockId);
    EXPECT_EQ(second.unlockTournament.ToInt(10), last.unlockId);
    // With 0 here every result screen of a profile that never won would lead into the credits.
    const int32_t lastId = *OvConfig::GetInt(OvString("Campaign.List.LastTournamentID"), 0);
    EXPECT_NE(lastId, 0);
    EXPECT_EQ(lastId, last.unlockId);
    for (const OvString* list : {&first.unlockMaps, &first.unlockTubers, &first.unlockWorlds, &first.unlockWeapons,
                                 &first.unlockHistories, &first.unlockStories})
        EXPECT_FALSE(list->IsEmpty());
    OvConfig::Destroy();
}
}  // namespace
