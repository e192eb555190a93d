#pragma once

#include "Engine/foundation/OvString.h"

// The folder of the running executable, without a trailing '/', computed once and kept. It does
// not depend on the working folder, so it is right in static constructors, before main changes
// directory. Empty when the executable cannot be located.
const OvString& GetExeDirectory();
