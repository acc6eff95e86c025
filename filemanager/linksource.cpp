#include "filemanager/linksource.h"

namespace velmor {

bool LinkCandidatePresent(const LinkCandidate &c)
{
    const auto now = LstatIdentity(c.path);
    if (!now)
        return false;
    return !c.id || now->unchanged(*c.id);
}

int GetShortcutMainNode(const std::vector<LinkCandidate> &group)
{
    for (int i = 0; i < int(group.size()); ++i) {
        const LinkCandidate &c = group[size_t(i)];
        if (c.check == 0 && c.archiv == 0 && LinkCandidatePresent(c))
            return i;
    }
    return -1;
}

int GetHardlinkMainNode(const std::vector<LinkCandidate> &group, qint64 sel, int current, QString &reason)
{
    if (sel <= 1) {
        reason = QStringLiteral("1");
        return -1;
    }
    for (int i = 0; i < int(group.size()); ++i) {
        const LinkCandidate &c = group[size_t(i)];
        if (c.check != 1 || c.archiv != 0 || c.hardlinks >= kMaxHardlinks || i == current)
            continue;
        if (LinkCandidatePresent(c))
            return i;
        reason += QLatin1Char('4');
    }
    return -1;
}

qint64 LinkCountAfterLink(qint64 count)
{
    return count == 0 ? 2 : count + 1;
}

} // namespace velmor
