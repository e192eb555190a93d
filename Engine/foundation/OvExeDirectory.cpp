#include "Engine/foundation/OvExeDirectory.h"

#include "platform/system/System.h"

const OvString& GetExeDirectory()
{
    // The system layer finds the executable without the working folder, so this is right before
    // main too.
    static const OvString directory(platform::system::ExecutableFolder().c_str());
    return directory;
}
