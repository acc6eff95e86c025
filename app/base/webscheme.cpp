#include "app/base/webscheme.h"

using namespace Qt::StringLiterals;

namespace velmor {

QString WithWebScheme(const QString &address)
{
    if (address.startsWith(u"https://"_s, Qt::CaseInsensitive)
        || address.startsWith(u"http://"_s, Qt::CaseInsensitive))
        return address;
    return u"http://"_s + address;
}

} // namespace velmor
