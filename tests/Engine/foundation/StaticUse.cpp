#include "StaticUse.h"

StaticUse::StaticUse()
{
    name.AppendText("Sounds").AppendChar('.').AppendText("Menu.Click1");
    lastField = name.FieldFromEnd('.', 0);
    names.PushBack(name);
    names.PushBack(OvString("a name long enough for the 64-byte class of buffers"));
    settings.Insert(OvString("build.Options.Language"), OvString("English"));
}

namespace
{
// Dynamic initialisation at namespace scope: runs in this file's static constructors, in no
// particular order with the foundation's files.
StaticUse staticUse;
}

const StaticUse& TheStaticUse() { return staticUse; }
