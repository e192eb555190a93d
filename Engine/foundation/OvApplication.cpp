/*
 * Formats the local start time into a static buffer and only then runs the application, so Run can
 * already read the stamp.
 */
#include "Engine/foundation/OvApplication.h"

#include <cstdio>

#include "platform/system/System.h"

namespace
{
char startStamp[101] = "";
}

const char* StartStamp()
{
    return startStamp;
}

int RunProtected(OvApplication& application)
{
    platform::system::LocalTime now = platform::system::NowLocal();
    // The precisions pad with zeros: 7 March 2024, 09:05:02 becomes "2024-03-07-09-05-02".
    std::snprintf(startStamp, sizeof startStamp, "%.4d-%.2d-%.2d-%.2d-%.2d-%.2d", now.year, now.month, now.day,
                  now.hour, now.minute, now.second);
    return application.Run();
}
