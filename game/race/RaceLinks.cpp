/*
 * Answers the race set-up's calls for translated text and a front end through two file-level
 * pointers, each checked for null at every call. While one is null, the fallback here answers. The
 * setters only swap pointers and hand back the old one, so ownership stays with the callers, and a
 * reference fetched earlier still names the earlier front end.
 */
#include "game/race/RaceLinks.h"

#include <random>

#include "Engine/foundation/OvConfig.h"

namespace
{
TextTranslator translator = nullptr;
CRaceFrontEnd* installedFrontEnd = nullptr;

// Levels other than 2 and 3 count as easy: 0 or 7 reads the easy list too.
const char* LevelWord(int32_t level)
{
    switch (level)
    {
    case 2: return "Medium";
    case 3: return "Hard";
    default: return "Easy";
    }
}

class StandInFrontEnd final : public CRaceFrontEnd
{
public:
    OvString GetCurrentProfileName() override { return OvString("Player"); }

    void PickRandomNames(OvStringList& list, int32_t level, int32_t count) override
    {
        list.Clear();
        if (count < 1)
            return;

        OvString key("game.AINames.");
        key.AppendText(LevelWord(level));
        const OvString names = *OvConfig::GetString(key, OvString());
        OvStringList pool;
        for (int32_t field = 0;; ++field)
        {
            OvString name = names.Field(',', field);
            if (name.IsEmpty())
                break;
            pool.PushBack(name);
        }

        for (int32_t i = 0; i < count; ++i)
        {
            // With 2 names and a count of 5, the last three entries are this fallback text.
            if (pool.IsEmpty())
            {
                list.PushBack(TranslateText(OvString("UI: AI")));
                continue;
            }
            // A 15-bit draw scaled to the pool, as the rest of the game draws.
            const int32_t r = static_cast<int32_t>(random() % 32768u) * pool.Count() / 32768;
            // Ten names and a draw of 32767 give 327670 / 32768 = 9, the last index. The reference
            // points into the pool, so the name is appended before it is erased.
            OvString& drawn = pool.At(r);
            list.PushBack(drawn);
            pool.Erase(drawn);
        }
    }

private:
    std::minstd_rand random{std::random_device{}()};
};

StandInFrontEnd& StandIn()
{
    static StandInFrontEnd standIn;
    return standIn;
}
}  // namespace

OvString TranslateText(const OvString& key) { return translator ? translator(key) : key; }

TextTranslator SetTextTranslator(TextTranslator replacement)
{
    TextTranslator previous = translator;
    translator = replacement;
    return previous;
}

CRaceFrontEnd& GetRaceFrontEnd() { return installedFrontEnd ? *installedFrontEnd : StandIn(); }

CRaceFrontEnd* SetRaceFrontEnd(CRaceFrontEnd* frontEnd)
{
    CRaceFrontEnd* previous = installedFrontEnd;
    installedFrontEnd = frontEnd;
    return previous;
}
