#pragma once

#include "main/window/update/internettransport.h"

#include <QList>
#include <QSslCertificate>

namespace velmor {

// The Qt Network transport: the internet module's, and linked into tests
// and benches.
InternetTransport *QtInternet();
// Makes the linked transport the one the transfers use.
inline void UseQtInternet()
{
    SetInternetTransport(QtInternet());
}

// Certificates the Qt transport trusts beside the system's store; tests and
// the loopback benchmark use it for their own server. Certificate checks stay on.
void SetTrustedTestCertificates(const QList<QSslCertificate> &certificates);

} // namespace velmor
