/*
 * Sets the program globals at start-up and builds the version and caption texts from them.
 * AppCaptionText reads g_AppVersion, so SetVersionGlobals has to run first.
 */
#include "app/base/globals.h"

#include "platform/compat/oledate.h"
#include "platform/globals.h"

using namespace Qt::StringLiterals;

namespace velmor {

void SetStartGlobals()
{
    g_AppStartTime = OleNow();
    g_AppTitle = u"Velmor"_s;
    g_IsBeta = 0;
    g_RCNumber = 0;
    // OLE dates count in days: 1 / 86400 is 0.000011574, and 1.5 / 86400 is 0.000017361.
    g_RefreshInterval = 0.000011574; // about one second, in days
    g_RefreshIntervalLong = 0.000017361; // about one and a half seconds
}

void SetVersionGlobals()
{
    g_AppMajor = VELMOR_VERSION_MAJOR;
    g_AppMinor = VELMOR_VERSION_MINOR;
    g_AppRevision = VELMOR_VERSION_PATCH;
    g_AppVersion = AppVersionText(g_AppMajor, g_AppMinor, g_AppRevision);
}

QString AppVersionText(qint32 major, qint32 minor, qint32 revision)
{
    QString text = QString::number(major) + QLatin1Char('.') + QString::number(minor);
    if (revision > 0)
        text += QLatin1Char('.') + QString::number(revision);
    return text;
}

QString AppCaptionText()
{
    QString caption = u"Velmor "_s + g_AppVersion;
    if (g_IsPortable)
        caption += u" PE"_s;
    // Only the value 1 marks a beta; with g_IsBeta 1 and g_RCNumber 2 the candidate number is not
    // shown.
    if (g_IsBeta == 1)
        caption += u" [BETA]"_s;
    else if (g_RCNumber > 0)
        caption += u" RC"_s + QString::number(g_RCNumber);
    return caption;
}

} // namespace velmor
