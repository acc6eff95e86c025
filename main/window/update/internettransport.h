#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace velmor {

struct ProxySettings;

// One transfer of the internet component. Its callbacks run from the event
// loop; deleting the reply (also from inside a callback) ends the transfer
// and no callback runs after that.
class InternetReply
{
public:
    virtual ~InternetReply() = default;
    // The HTTP status, 0 while none has come.
    virtual int status() const = 0;
    virtual bool failed() const = 0;
    // For a failure before the body: "InternetConnect" or "HttpSendRequest".
    virtual QString failedStep() const = 0;
    // "#" code " - " text of the failure.
    virtual QString errorPart() const = 0;
    // False without a readable Content-Length header.
    virtual bool contentLength(qint64 &length) const = 0;
    virtual qint64 read(char *data, qint64 size) = 0;
    virtual QByteArray readAll() = 0;
};

// What the internet component gives: HTTP(S) transfers with the system's or
// the given proxy, and the system's reachability.
class InternetTransport
{
public:
    virtual ~InternetTransport() = default;
    // A GET, or a HEAD when head is set; readyRead may be empty.
    virtual std::unique_ptr<InternetReply> get(const QString &url, const ProxySettings &proxy,
        const QByteArray &userAgent, bool head, std::function<void()> readyRead,
        std::function<void()> finished)
        = 0;
    // 1 reachable, 0 not, -1 unknown.
    virtual int reachability() = 0;
};

struct InternetComponent
{
    InternetTransport *(*transport)();
};

// Qt Network sits in a module of its own beside the program, opened at the
// first transfer: a search never loads it.
inline constexpr char kInternetModule[] = "libvelmor_internet.so";
inline constexpr char kInternetEntry[] = "velmor_internet_component";

// The transport the transfers use: the one set, else the module's, opened
// once. Null with the reason in error when the module does not load.
InternetTransport *Internet(QString &error);
// Tests and benches set the linked transport; null goes back to the module.
void SetInternetTransport(InternetTransport *transport);
// Where the module is looked for; empty (the default) is the program's folder.
void SetInternetModuleFolder(const QString &folder);

} // namespace velmor

extern "C" {
const velmor::InternetComponent *velmor_internet_component();
}
