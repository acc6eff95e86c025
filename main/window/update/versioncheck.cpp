/*
 * Parses the version file, compares versions, measures the time between checks and cuts the
 * history down to what is new. The update checks pass a reply through ParseVersionFile and its
 * version on to IsNewerVersion, and a stored date through ReadOleDateText and HourBoundaries to
 * one of the two due tests. Nothing here keeps state between calls; only the installed version
 * comes from globals.
 */
#include "main/window/update/versioncheck.h"

#include "platform/globals.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace velmor {

namespace {

bool StartsAsVersionFile(const QString &text)
{
    return text.size() >= 2 && text[0] == u'#' && text[1].isDigit();
}

// More lenient than IsVersionText: spaces and signs pass, as in "-1. 2.3". A false return may
// leave parts half filled: "4.x.1" has already set parts[0] to 4.
bool ParseParts(const QString &version, qint64 parts[3])
{
    const QStringList split = version.split(u'.');
    if (split.size() != 3)
        return false;
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        parts[i] = split[i].trimmed().toLongLong(&ok);
        if (!ok)
            return false;
    }
    return true;
}

// The first part that differs decides: 5.0.0 is newer than 4.99.99 because the later parts are not
// looked at.
bool PartsNewer(const qint64 a[3], const qint64 b[3])
{
    if (a[0] != b[0])
        return a[0] > b[0];
    if (a[1] != b[1])
        return a[1] > b[1];
    return a[2] > b[2];
}

} // namespace

bool IsVersionText(const QString &version)
{
    static const QRegularExpression pattern(u"^[0-9]{1,9}\\.[0-9]{1,9}\\.[0-9]{1,9}$"_qs);
    return pattern.match(version).hasMatch();
}

VersionReply ParseVersionFile(const DownloadResult &reply)
{
    VersionReply result;
    if (reply.HasError) {
        result.failure = reply.Text;
        return result;
    }
    const QString text = reply.Text;
    if (text.trimmed().isEmpty())
        return result; // an empty reply: success without a version
    if (!StartsAsVersionFile(text)) {
        result.failure = text;
        return result;
    }
    QString body = text;
    body.replace(u"\r\n"_qs, u"\n"_qs);
    // takeFirst removes the version line, so the loop below sees only the lines after it; mid(1)
    // drops the "#".
    QStringList lines = body.split(u'\n');
    QString version = lines.takeFirst().mid(1).trimmed();
    version.remove(u'\r');
    if (!IsVersionText(version)) {
        result.failure = text;
        return result;
    }
    static const QRegularExpression hex(u"^[0-9A-Fa-f]{64}$"_qs);
    // Unknown lines are skipped. A value that is not 64 hex digits leaves its field as it was
    // without failing the reply, and of two valid lines with the same key the last wins.
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        for (auto [key, slot] : { std::pair { u"sha256-setup="_qs, &result.sha256Setup },
                 std::pair { u"sha256-portable="_qs, &result.sha256Portable } }) {
            if (line.startsWith(key)) {
                const QString value = line.mid(key.size()).trimmed();
                if (hex.match(value).hasMatch())
                    *slot = value.toLower();
            }
        }
    }
    result.version = version;
    return result;
}

QString InstalledVersionText()
{
    return QString::number(g_AppMajor) + u'.' + QString::number(g_AppMinor) + u'.'
        + QString::number(g_AppRevision);
}

bool IsNewerVersion(const QString &published, const QString &installed)
{
    qint64 a[3], b[3];
    // The strict form is tested first, since ParseParts alone would let signs and spaces through.
    if (!IsVersionText(published) || !IsVersionText(installed) || !ParseParts(published, a)
        || !ParseParts(installed, b))
        return false;
    return PartsNewer(a, b);
}

qint64 HourBoundaries(double from, double to)
{
    // Stored dates keep 15 digits, so 11:00 may read back a hair before the
    // hour; a few milliseconds of slack keep it on its own hour.
    constexpr double slack = 1e-6;
    // Counts clock hours crossed, not time elapsed: 10:59 to 11:00 gives 1, 10:00 to 10:59 gives
    // 0.
    return qint64(std::floor(to * 24.0 + slack)) - qint64(std::floor(from * 24.0 + slack));
}

bool ReleaseCheckDue(qint64 hours)
{
    // A negative count, from a stored date in the future, is not due here, unlike in the beta
    // check.
    return hours > 23;
}

bool BetaCheckDue(qint64 hours)
{
    return !(hours >= 0 && hours < 24);
}

double ReadOleDateText(const QString &text)
{
    QString value = text.trimmed();
    value.replace(u',', u'.');
    bool ok = false;
    const double date = value.toDouble(&ok);
    return ok && std::isfinite(date) ? date : 0.0;
}

QString OleDateText(double oleDate)
{
    QLocale locale;
    // A group separator would break reading back: "46.012,5" would turn into "46.012.5", which is
    // no number.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(oleDate, 'g', 15);
}

QStringList HistoryListing(const QString &history, const QString &installed, bool betaOrCandidate)
{
    QString text = history;
    text.replace(u"\r\n"_qs, u"\n"_qs);
    qint64 mine[3] = { 0, 0, 0 };
    ParseParts(installed, mine);
    QStringList listed;
    for (const QString &line : text.split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty())
            continue;
        // Any line that begins and ends with a digit counts as a heading, so a note like "3 fixes
        // for 64" ends the listing.
        if (trimmed.front().isDigit() && trimmed.back().isDigit()) {
            qint64 heading[3];
            if (!ParseParts(trimmed, heading))
                break;
            const bool equal = heading[0] == mine[0] && heading[1] == mine[1] && heading[2] == mine[2];
            // Stops instead of skipping, which relies on the history being sorted newest first.
            if (!(PartsNewer(heading, mine) || (equal && betaOrCandidate)))
                break;
        }
        // Taken from the untrimmed line, so the indentation of the notes is kept.
        QString entry = line;
        entry.remove(u'\r');
        listed << entry;
    }
    return listed;
}

} // namespace velmor
