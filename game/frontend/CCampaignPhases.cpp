/*
 * Runs two menu pages: one picks the campaign difficulty, the next browses the unlocked
 * tournaments and starts one. Both are singleton phases, and the widget callbacks are free
 * functions that forward to them. The difficulty kept in CTournamentManager selects the profile
 * tables for unlocked and won tournaments, so it has to be set before the tournament page starts.
 * That page collects its list and cursor in Start, refills the same widgets on every step, and
 * leaves either by a plain switch (Back) or through a fade whose callback changes the phases
 * (Enter).
 */
#include "game/frontend/CCampaignPhases.h"

#include <string>

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvInput.h"
#include "Engine/foundation/OvLocalization.h"
#include "Engine/foundation/OvResourceType.h"
#include "Engine/foundation/OvVirtualFileSystem.h"
#include "Engine/ui/OvUIButton.h"
#include "Engine/ui/OvUIHost.h"
#include "Engine/ui/OvUIMain.h"
#include "Engine/ui/OvUIPicture.h"
#include "Engine/ui/OvUIRect.h"
#include "Engine/ui/OvUIScrollFrame.h"
#include "Engine/ui/OvUIText.h"
#include "game/frontend/AIProfileCatalogue.h"
#include "game/frontend/CMainMenuPhase.h"
#include "game/frontend/CMenuPhase.h"
#include "game/frontend/CProfile.h"
#include "game/frontend/CStartPhases.h"
#include "game/frontend/CTournamentManager.h"
#include "game/frontend/CTournamentMapPhase.h"
#include "game/frontend/KeySequenceDetector.h"
#include "game/frontend/MenuPageWidgets.h"
#include "game/race/MapNames.h"

namespace
{
constexpr int32_t kKeyEscape = 1;
constexpr int32_t kClick1 = 0, kClick2 = 1;
constexpr int32_t kWordWrap = 16;
constexpr int32_t kMiddleLeft = 4;
constexpr float kFadeSpeed = 2.0f;
const OvString kRoot("Root");
const OvString kCampaignWindow("Campaign_Window");
const OvString kWindow("Tournament_Window");
const OvString kImage("Tournament_Image");
const OvString kImageOver("Tournament_ImageOver");
const OvString kBackButton("Tournament_BackButton");
const OvString kEnterButton("Tournament_EnterButton");
const OvString kNextButton("Tournament_NextButton");
const OvString kPrevButton("Tournament_PrevButton");
const OvString kName("Tournament_Name");
const OvString kDescriptionFrame("Tournament_DescriptionFrame");
const OvString kDescription("Tournament_Description");
const OvString kOpponents("Tournament_OpponentInfo");
const OvString kMapNamesFrame("Tournament_MapNamesFrame");
const OvString kMapNames("Tournament_MapNames");
const OvString kStamp("Tournament_Stamp");
const char* const kStampTexture = "Ingame.Misc.Stamp";
// The widgets shown with a fade at Start and removed at End; the others are the window's children.
const OvString* const kTopLevel[] = {&kWindow, &kBackButton, &kEnterButton, &kNextButton, &kPrevButton, &kName};

OvString Translate(const char* key) { return OvLocalization::Instance().Translate(OvString(key)); }
OvString Decimal(int32_t value) { return OvString(std::to_string(value).c_str()); }

template <typename T>
T* Find(const OvString& name)
{
    // Null when the widget is missing and also when it has another type, so callers test the
    // result.
    return dynamic_cast<T*>(OvUIMain::Get().FindComponent(name));
}

// Keeps a second click or key press from queuing another switch while one is still waiting.
bool RequestPending() { return OvPhaseManager::Get().PendingRequests() > 0; }

void SetLabel(const OvString& name, const OvString& text)
{
    if (auto* label = Find<OvUILabel>(name))
        label->text->text = text;
}

int32_t Difficulty()
{
    // Any value outside 0..2 counts as 0, which keeps the table arithmetic below within its three
    // tables.
    const int32_t d = CTournamentManager::Get().campaignDifficulty;
    return d >= 0 && d <= 2 ? d : 0;
}

// Relies on the three tables of a kind having consecutive values in ProfileTable, ordered by
// difficulty: difficulty 2 selects TableTournamentsD0 + 2. The won tables follow the same rule.
ProfileTable UnlockedTable() { return static_cast<ProfileTable>(TableTournamentsD0 + Difficulty()); }
ProfileTable WonTable() { return static_cast<ProfileTable>(TableTournamentsWonD0 + Difficulty()); }

bool IsWon(const TournamentRecord& tournament)
{
    // Without a current profile nothing counts as won: no stamp appears, and the page opens on the
    // first tournament unless one is running.
    const CProfile* profile = ProfileList::Get().Current();
    return profile && profile->HasFlag(WonTable(), tournament.unlockId);
}

uint32_t ImageOverColor()
{
    // The look-up happens once, but the pointer is read on each call, so a changed setting shows
    // the next time a tournament is displayed. The default has all four colour bytes at 255.
    static const int32_t* color =
        OvConfig::GetInt(OvString("UI.Components.Tournament_ImageOver$Color"), static_cast<int32_t>(0xFFFFFFFFu));
    return static_cast<uint32_t>(*color);
}

// Until the shipyard exists: the tournament's current race, set up by the tournament map phase
// in place of the page and the menu background.
void StartTournamentRace()
{
    OvPhaseManager& phases = OvPhaseManager::Get();
    // The pop is queued first, so that the switch then replaces the menu background and not this
    // page.
    phases.Request(nullptr, PhaseRequestPop);
    phases.Request(&CTournamentMapPhase::Get(), PhaseRequestSwitch);
}

// One callback serves all three buttons, so it passes the button on and the phase works out which
// one was pressed.
void OnDifficulty(int32_t, OvUIComponent* button) { CCampaignPhase::Get().OnDifficulty(button); }
void OnCampaignBack(int32_t, OvUIComponent*) { ReturnToMainMenu(); }
void OnTournamentBack(int32_t, OvUIComponent*) { CTournamentPhase::Get().Back(); }
void OnEnter(int32_t, OvUIComponent*) { CTournamentPhase::Get().Enter(); }
void OnNext(int32_t, OvUIComponent*) { CTournamentPhase::Get().Step(+1); }
void OnPrevious(int32_t, OvUIComponent*) { CTournamentPhase::Get().Step(-1); }
}  // namespace

CPhaseFader::Callback CTournamentPhase::goToShipyard = &StartTournamentRace;

void InstallCampaignPages() { CMainMenuPhase::Get().pages.campaign = &CCampaignPhase::Get(); }

CCampaignPhase& CCampaignPhase::Get()
{
    static CCampaignPhase phase;
    return phase;
}

void CCampaignPhase::Start()
{
    OvUIMain& ui = OvUIMain::Get();
    OvUIWindow* window = ui.CreateWindowFromConfig(kCampaignWindow, Translate("UI: CAMPAIGN"), kRoot);
    // Hidden while it is being filled; ShowWithFade below brings it in once the buttons exist.
    window->visible = 0;
    // The leading :: is needed: inside this class the plain name would find the member
    // OnDifficulty, not the free callback.
    easyButton = ui.CreateButtonFromConfig(OvString("Campaign_EasyButton"), Translate("UI: DIFF_EASY"), kCampaignWindow,
                                           &::OnDifficulty);
    mediumButton = ui.CreateButtonFromConfig(OvString("Campaign_MediumButton"), Translate("UI: DIFF_MEDIUM"),
                                             kCampaignWindow, &::OnDifficulty);
    hardButton = ui.CreateButtonFromConfig(OvString("Campaign_HardButton"), Translate("UI: DIFF_HARD"), kCampaignWindow,
                                           &::OnDifficulty);
    ui.CreateButtonFromConfig(OvString("Campaign_BackButton"), Translate("UI: BACK"), kCampaignWindow, &OnCampaignBack);
    ui.ShowWithFade(kCampaignWindow, false);
}

void CCampaignPhase::End()
{
    OvUIMain::Get().CloseWithFade(kCampaignWindow, false);
    // The widgets are on their way out, so the pointers are dropped; OnDifficulty compares against
    // them and must not match a stale one.
    easyButton = mediumButton = hardButton = nullptr;
}

void CCampaignPhase::HandleInput() { HandleMenuPageEscape(); }

bool CCampaignPhase::Update()
{
    KeySequenceDetector::RunUnlockSequence(OvInput::Get());
    return true;
}

void CCampaignPhase::OnDifficulty(OvUIComponent* button)
{
    if (RequestPending())
        return;
    PlayMenuSound(kClick1);
    CTournamentManager& campaign = CTournamentManager::Get();
    // The null tests matter once End has cleared the pointers: a null `button` would otherwise
    // equal easyButton and set difficulty 0.
    if (button && button == easyButton)
        campaign.campaignDifficulty = 0;
    else if (button && button == mediumButton)
        campaign.campaignDifficulty = 1;
    else if (button && button == hardButton)
        campaign.campaignDifficulty = 2;
    // Requested after the difficulty is stored, because the tournament page filters its list by it
    // in Start.
    OvPhaseManager::Get().Request(&CTournamentPhase::Get(), PhaseRequestSwitch);
}

CTournamentPhase& CTournamentPhase::Get()
{
    static CTournamentPhase phase;
    return phase;
}

bool CTournamentPhase::IsAvailable(const TournamentRecord& tournament)
{
    // Refuses ids outside 0..999; covers the build's switch and the hidden toggle.
    return IsUnlocked(UnlockedTable(), tournament.unlockId);
}

TournamentRecord* CTournamentPhase::Shown() const
{
    // Covers the empty list, where the cursor is still 0 but there is nothing at that index.
    if (shown.empty() || cursor < 0 || cursor >= static_cast<int32_t>(shown.size()))
        return nullptr;
    return shown[static_cast<size_t>(cursor)];
}

// Builds the widgets first, then collects the available tournaments, places the cursor and fills
// the widgets through ShowTournament. The order matters, since ShowTournament needs the labels and
// frames as well as the cursor.
void CTournamentPhase::Start()
{
    // The phase is a singleton and keeps its members between visits. A `leaving` still set from
    // the last Enter would make Enter refuse every tournament and End skip the fade.
    leaving = 0;
    stepKeys = {};
    OvUIMain& ui = OvUIMain::Get();
    // Parents are given by name, so the window comes before its children and each scroll frame
    // before the label inside it.
    ui.CreateWindowFromConfig(kWindow, Translate("UI: TOURNAMENT"), kRoot);
    ui.CreatePictureFromConfig(kImage, kWindow);
    ui.CreateColorFrameFromConfig(kImageOver, kWindow);
    ui.CreateButtonFromConfig(kBackButton, Translate("UI: BACK"), kRoot, &OnTournamentBack);
    ui.CreateButtonFromConfig(kEnterButton, Translate("UI: ENTER TOURNAMENT"), kRoot, &OnEnter);
    ui.CreateButtonFromConfig(kNextButton, Translate("UI: NEXT"), kRoot, &OnNext);
    ui.CreateButtonFromConfig(kPrevButton, Translate("UI: PREV"), kRoot, &OnPrevious);
    ui.CreateLabelFromConfig(kName, OvString(), kWindow, kMiddleLeft);
    descriptionFrame = ui.CreateScrollFrameFromConfig(kDescriptionFrame, kWindow);
    descriptionLabel = ui.CreateLabelFromConfig(kDescription, OvString(), kDescriptionFrame, kWordWrap);
    ui.CreateLabelFromConfig(kOpponents, OvString(), kWindow, kWordWrap);
    mapNamesFrame = ui.CreateScrollFrameFromConfig(kMapNamesFrame, kWindow);
    mapNamesLabel = ui.CreateLabelFromConfig(kMapNames, OvString(), kMapNamesFrame, kWordWrap);
    ui.CreatePictureFromConfig(kStamp, kWindow);
    for (const OvString* name : kTopLevel)
    {
        if (OvUIComponent* widget = ui.FindComponent(*name))
            widget->visible = 0;
        ui.ShowWithFade(*name, false);
    }
    // Content exactly as wide as the view leaves nothing to scroll sideways; the word-wrapped
    // labels grow downwards.
    descriptionFrame->SetContentWidth(descriptionFrame->view.width);
    mapNamesFrame->SetContentWidth(mapNamesFrame->view.width);

    // `shown` holds pointers into the manager's own records, so those must stay in place while the
    // page is up.
    shown.clear();
    for (TournamentRecord& record : CTournamentManager::Get().tournaments)
        if (IsAvailable(record))
            shown.push_back(&record);

    // The running tournament (back from the shipyard), else the first not won, else the first.
    cursor = 0;
    const TournamentRecord* running = CTournamentManager::Get().currentTournament;
    bool chosen = false;
    // Compares addresses, as currentTournament points at one of the same records. A running
    // tournament that is not in `shown` leaves `chosen` false, and the next loop decides.
    for (size_t i = 0; running && i < shown.size() && !chosen; ++i)
        if (shown[i] == running)
        {
            cursor = static_cast<int32_t>(i);
            chosen = true;
        }
    // With five tournaments shown and the first two won, the cursor becomes 2; with all of them
    // won it stays 0.
    for (size_t i = 0; !chosen && i < shown.size(); ++i)
        if (!IsWon(*shown[i]))
        {
            cursor = static_cast<int32_t>(i);
            chosen = true;
        }
    ShowTournament();

    // The result screen compares the profile with this snapshot.
    ProfileList& profiles = ProfileList::Get();
    // Taken anew on each visit, before a race can change the profile. Without a current profile
    // the spare one keeps what it held.
    if (profiles.Current())
        profiles.Spare().CopyFrom(*profiles.Current());
}

void CTournamentPhase::End()
{
    OvUIMain& ui = OvUIMain::Get();
    for (const OvString* name : kTopLevel)
    {
        // After Enter the page is removed behind a black screen, where a fade-out could not be
        // seen, so the widgets go at once. In the other case they fade out.
        if (leaving)
            ui.DestroyComponent(*name);
        else
            ui.CloseWithFade(*name, false);
    }
    // These point at widgets that were just closed or destroyed; Start sets them again.
    mapNamesFrame = descriptionFrame = nullptr;
    mapNamesLabel = descriptionLabel = nullptr;
}

OvString CTournamentPhase::MapLines(const TournamentRecord& tournament)
{
    OvString lines;
    bool first = true;
    // The cast only makes the list iterable; the loop reads the entries and changes nothing.
    for (const TournamentMapEntry& race : const_cast<TournamentRecord&>(tournament).maps)
    {
        if (!first)
            lines = lines.ConcatText("\n\n");
        first = false;
        // The base name goes into the key, so a map with base name X is looked up as "Maps: X:
        // NAME".
        OvString line =
            OvLocalization::Instance().Translate(OvString("Maps: ").Concat(MapBaseName(race.map)).ConcatText(": NAME"));
        const MapVariants variants = MapVariantFlags(race.map);
        // The variant words follow in a fixed order: a race flagged night and reverse reads as the
        // name, then " / " and the night word, then " / " and the reverse word.
        if (variants.day)
            line = line.ConcatText(" / ").Concat(Translate("UI: day"));
        if (variants.night)
            line = line.ConcatText(" / ").Concat(Translate("UI: night"));
        if (variants.reverse)
            line = line.ConcatText(" / ").Concat(Translate("UI: reverse"));
        lines = lines.Concat(line);
    }
    return lines;
}

OvString CTournamentPhase::OpponentLine(const TournamentRecord& tournament)
{
    auto& opponents = const_cast<TournamentRecord&>(tournament).opponents;
    if (opponents.IsEmpty())
        return OvString();
    // The last opponent's level stands for the whole field. A missing profile counts as level 1,
    // and a level other than 2 or 3 reads as easy: six opponents ending with one of level 3 show
    // the count 6 and the hard word.
    const AIProfile* last = opponents.Back().profile;
    const int32_t level = last ? last->level : 1;
    const char* word = level == 2 ? "UI: DIFF_MEDIUM" : level == 3 ? "UI: DIFF_HARD" : "UI: DIFF_EASY";
    return Translate("UI: OPPONENTS")
        .ConcatText(": ")
        .Concat(Decimal(opponents.Count()))
        .ConcatText(" ")
        .Concat(Translate(word));
}

// Refills widgets that persist from one tournament to the next, so each one has to be set or
// cleared on both paths; whatever is skipped would still show the previous tournament.
void CTournamentPhase::ShowTournament()
{
    OvUIMain& ui = OvUIMain::Get();
    TournamentRecord* tournament = Shown();
    auto* window = Find<OvUIWindow>(kWindow);
    auto* image = Find<OvUIPicture>(kImage);
    auto* stamp = Find<OvUIPicture>(kStamp);
    // Set ahead of the early return, so the overlay has its colour even when there is no
    // tournament.
    if (OvUIComponent* over = ui.FindComponent(kImageOver))
        over->baseColor = OvUIColorFromArgb(static_cast<int32_t>(ImageOverColor()));
    if (!tournament)
    {
        // Nothing unlocked (or no campaign): empty texts and nothing to enter or browse.
        if (window && window->caption)
            window->caption->text = Translate("UI: TOURNAMENT");
        for (const OvString* name : {&kName, &kDescription, &kOpponents, &kMapNames})
            SetLabel(*name, OvString());
        if (image)
            image->texture = nullptr;
        if (stamp)
            stamp->texture = nullptr;
        FitTextIntoScrollFrame(descriptionLabel, descriptionFrame);
        FitTextIntoScrollFrame(mapNamesLabel, mapNamesFrame);
        for (const OvString* name : {&kEnterButton, &kNextButton, &kPrevButton})
            SetWidgetEnabled(*name, false);
        return;
    }

    if (window && window->caption)
        window->caption->text = Translate("UI: TOURNAMENT").ConcatText(" ").Concat(Decimal(tournament->number));
    SetLabel(kName, tournament->name);
    SetLabel(kDescription, tournament->description);
    // Has to follow SetLabel, because the frame is fitted to the text the label holds at that
    // moment.
    FitTextIntoScrollFrame(descriptionLabel, descriptionFrame);
    OvUIHost& host = OvGetUIHost();
    if (image)
    {
        OvVirtualFileSystem* files = GetFileSystem();
        // A missing picture is only reported; the texture is requested all the same. Without a
        // file system the check is skipped.
        if (files && !files->Exists(tournament->descriptionImage, ResourceType::Texture))
            OvDebugTrace("tournament %d: no picture %s, the default texture is shown\n", tournament->number,
                         tournament->descriptionImage.Text());
        image->texture = host.GetTexture(tournament->descriptionImage);
        host.SetFullDetail(image->texture);
    }
    if (stamp)
    {
        // Cleared first, so that stepping from a won tournament to one not won removes the stamp.
        stamp->texture = nullptr;
        if (IsWon(*tournament))
        {
            stamp->texture = host.GetTexture(OvString(kStampTexture));
            host.SetFullDetail(stamp->texture);
        }
    }
    SetLabel(kMapNames, MapLines(*tournament));
    FitTextIntoScrollFrame(mapNamesLabel, mapNamesFrame);
    SetWidgetEnabled(kEnterButton, true);
    // Enabled even when a single tournament is shown; Step then wraps back to the same one.
    SetWidgetEnabled(kNextButton, true);
    SetWidgetEnabled(kPrevButton, true);
    SetLabel(kOpponents, OpponentLine(*tournament));
}

void CTournamentPhase::Step(int32_t direction)
{
    const auto count = static_cast<int32_t>(shown.size());
    if (count == 0)
        return;  // the buttons are disabled; the keys do nothing either
    PlayMenuSound(kClick1);
    // In C++ the remainder keeps the sign of the dividend, hence the added count and the second
    // modulo. With 5 shown, going back from 0 gives -1, then 4; going on from 4 gives 5 % 5 = 0.
    cursor = ((cursor + direction) % count + count) % count;
    ShowTournament();
}

void CTournamentPhase::Enter()
{
    PlayMenuSound(kClick1);
    TournamentRecord* tournament = Shown();
    // `leaving` stops a second press during the fade from starting the tournament again.
    // Availability is tested anew because it may have changed since Start collected the list.
    if (!tournament || leaving || !IsAvailable(*tournament))
        return;
    if (!CTournamentManager::Get().StartTournament(tournament))
        return;
    // Set only once StartTournament has accepted, so that after a refusal the page stays usable
    // and Enter can be tried again.
    leaving = 1;
    CPhaseFader::Get().Start(goToShipyard, kFadeSpeed, 0.0f, 0.0f, 0.0f, 1.0f);
}

void CTournamentPhase::Back()
{
    if (RequestPending())
        return;
    PlayMenuSound(kClick2);
    OvPhaseManager::Get().Request(&CCampaignPhase::Get(), PhaseRequestSwitch);
    // With no tournament current, the next visit opens on the first one not won instead of
    // returning to this one.
    CTournamentManager::Get().AbandonTournament();
}

void CTournamentPhase::HandleInput()
{
    if (OvInput::Get().ConsumeKeyPress(kKeyEscape))
        Back();
}

bool CTournamentPhase::Update()
{
    // A fade-in enables its widget when it ends: the buttons stay disabled with nothing shown.
    if (!Shown())
        for (const OvString* name : {&kEnterButton, &kNextButton, &kPrevButton})
            SetWidgetEnabled(*name, false);
    // The keys go through Step just as the buttons do, so they wrap, click and ignore an empty
    // list in the same way.
    stepKeys.Run([this](int32_t direction) { Step(direction); });
    return true;
}
