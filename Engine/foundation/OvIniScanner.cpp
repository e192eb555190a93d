/*
 * Turns a stream of bytes into section, key and value records with a small state machine. Feed
 * sorts out line ends, escapes and structural characters, AppendByte puts text into the string the
 * state selects, and EndOfLine hands a finished record to the sink. Everything is kept between
 * calls, so input may arrive in pieces of any size.
 */
#include "Engine/foundation/OvIniScanner.h"

char OvIniScanner::TranslateEscape(char byte)
{
    switch (byte)
    {
    case 'n':
    case 'r':
        return 10;
    case 't':
        return 8;
    default:
        return byte;
    }
}

void OvIniScanner::Feed(char byte)
{
    // A CR LF pair is one line end: the CR does the work and this LF is skipped, even after a
    // joining backslash.
    const bool lineFeedOfPair = afterCarriageReturn && byte == '\n';
    afterCarriageReturn = byte == '\r';

    if (byte == '\r' || byte == '\n')
    {
        if (escaped)
            escaped = false;  // a backslash before the line end joins the next line
        else if (!lineFeedOfPair)
            EndOfLine();
        inComment = false;
        return;
    }

    if (escaped)
    {
        escaped = false;
        AppendByte(TranslateEscape(byte));
        return;
    }

    // These tests apply inside comments too: the stored files depend on it.
    if (byte == ';')
        inComment = true;
    else if (byte == '\\')
        escaped = true;
    else if (byte == '[' && state == State::LineStart)
    {
        section.Resize(0);
        state = State::Section;
    }
    else if (byte == ']' && state == State::Section)
        state = State::Key;
    else if (byte == '=' && state == State::Key)
    {
        // Only the first '=' gets here: "a=b=c" stores "b=c" under a.
        value.Resize(0);
        state = State::Value;
    }
    else if (!inComment)
        AppendByte(byte);
}

void OvIniScanner::AppendByte(char byte)
{
    switch (state)
    {
    case State::LineStart:
        key.Resize(0);
        key.AppendChar(byte);
        state = State::Key;
        break;
    case State::Section:
        section.AppendChar(byte);
        break;
    case State::Key:
        key.AppendChar(byte);
        break;
    case State::Value:
        value.AppendChar(byte);
        break;
    }
}

void OvIniScanner::EndOfLine()
{
    if (state == State::Value && !section.IsEmpty() && !key.IsEmpty())
        sink(section, key, value, context);
    // Text after ']' is appended without a reset, so the key must already be empty: "[Main]x=1"
    // stores x under Main.
    key.Resize(0);
    state = State::LineStart;
}
