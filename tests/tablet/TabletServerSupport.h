#pragma once

// A served case and the clients that talk to it: QNetworkAccessManager for
// what a browser does, a raw socket (from any loopback address) for what a
// browser would never send. Everything runs on the test's own event loop,
// so the helpers wait by running it, never by blocking.

#include "TabletTestSupport.h"
#include "tablet/TabletServer.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslSocket>
#include <QTimer>

#include <functional>
#include <memory>

struct TReply {
    int Status = 0;  // 0: no answer (refused, reset, timed out)
    QByteArray Body;
    QList<QPair<QByteArray, QByteArray>> Headers;

    QByteArray Header(const QByteArray& name) const
    {
        for (const auto& [key, value] : Headers)
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        return {};
    }
};

inline std::ostream& operator<<(std::ostream& out, const TReply& reply)
{
    return out << "status " << reply.Status << ": " << reply.Body.left(300).toStdString();
}

// Runs the event loop until done() holds or the time is up; false then.
inline bool WaitUntil(const std::function<bool()>& done, int milliseconds = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > milliseconds)
            return false;
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

inline void RunEventsFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// The members are public: the rows of the security table reach them.
class TabletServerCase : public TabletCaseTest {
public:
    TTabletServerOptions ServerOptions;
    std::unique_ptr<TTabletServer> Server;
    QNetworkAccessManager Network;
    QByteArray Cookie;  // "merla=..." once paired
    QElapsedTimer SinceLastRequest;

    TabletServerCase()
    {
        Dir.Register();
        ServerOptions.Address = QHostAddress(QHostAddress::LocalHost);
        ServerOptions.Port = 0;
    }

    ~TabletServerCase() override { Server.reset(); }

    // The certificate authority the client trusts under HTTPS; none for HTTP.
    virtual QList<QSslCertificate> TrustedAuthorities() const { return {}; }

    void StartServer()
    {
        Server = std::make_unique<TTabletServer>(Data, ServerOptions);
        Server->Start();
    }

    QString Base() const { return Server->Origin(); }
    QByteArray Authority() const { return QUrl(Base()).authority().toUtf8(); }

    // The browser's requests keep under the limit of requests a second, as a
    // person tapping does.
    void Pace()
    {
        if (SinceLastRequest.isValid())
            while (SinceLastRequest.elapsed() < 105)
                RunEventsFor(5);
        SinceLastRequest.start();
    }

    QNetworkRequest Request(const QString& path, bool withCookie) const
    {
        QNetworkRequest request(QUrl(Base() + path));
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        if (withCookie && !Cookie.isEmpty())
            request.setRawHeader("Cookie", Cookie);
        const QList<QSslCertificate> authorities = TrustedAuthorities();
        if (!authorities.isEmpty()) {
            QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
            tls.setCaCertificates(authorities);
            request.setSslConfiguration(tls);
        }
        return request;
    }

    TReply Finish(QNetworkReply* reply)
    {
        WaitUntil([reply] { return reply->isFinished(); });
        TReply result;
        result.Status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        result.Body = reply->readAll();
        for (const auto& header : reply->rawHeaderPairs())
            result.Headers.append(header);
        reply->deleteLater();
        return result;
    }

    TReply Get(const QString& path, bool withCookie = true)
    {
        Pace();
        return Finish(Network.get(Request(path, withCookie)));
    }

    // A request that changes state, as the page sends it; the headers given
    // replace the page's ones (an empty value leaves one out).
    TReply Post(const QString& path, const QByteArray& body, const QList<QPair<QByteArray, QByteArray>>& change = {},
                bool withCookie = true)
    {
        Pace();
        QNetworkRequest request = Request(path, withCookie);
        QList<QPair<QByteArray, QByteArray>> headers = {
            {"Content-Type", "application/json"}, {"X-Merla-Request", "1"}, {"Origin", Base().toUtf8()}};
        for (const auto& [key, value] : change) {
            headers.removeIf([&](const auto& header) { return header.first == key; });
            if (!value.isEmpty())
                headers.append({key, value});
        }
        for (const auto& [key, value] : headers)
            request.setRawHeader(key, value);
        return Finish(Network.post(request, body));
    }

    TReply Answer(const QString& item, int value)
    {
        return Post(QStringLiteral("/api/answer"),
                    QStringLiteral(R"({"item":"%1","value":%2})").arg(item).arg(value).toUtf8());
    }

    // Opens the pairing address as the device's browser does and keeps the
    // cookie it gets.
    TReply Pair()
    {
        const TReply reply = Get(Server->PairingUrl().path(), false);
        const QByteArray setCookie = reply.Header("Set-Cookie");
        if (!setCookie.isEmpty())
            Cookie = setCookie.split(';').front();
        return reply;
    }

    // Bytes sent as they are, from the given loopback address, and what
    // came back before the server closed or the time was up.
    TReply Raw(const QByteArray& bytes, const QHostAddress& source = QHostAddress(QHostAddress::LocalHost),
               int milliseconds = 3000)
    {
        const QList<QSslCertificate> authorities = TrustedAuthorities();
        std::unique_ptr<QTcpSocket> socket;
        if (authorities.isEmpty()) {
            socket = std::make_unique<QTcpSocket>();
        } else {
            auto secure = std::make_unique<QSslSocket>();
            QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
            tls.setCaCertificates(authorities);
            secure->setSslConfiguration(tls);
            socket = std::move(secure);
        }
        socket->bind(source);
        QByteArray received;
        bool closed = false;
        const auto send = [&] { socket->write(bytes); };
        if (auto* secure = qobject_cast<QSslSocket*>(socket.get())) {
            QObject::connect(secure, &QSslSocket::encrypted, send);
            secure->connectToHostEncrypted(QStringLiteral("127.0.0.1"), Server->Port());
        } else {
            QObject::connect(socket.get(), &QTcpSocket::connected, send);
            socket->connectToHost(QHostAddress(QHostAddress::LocalHost), Server->Port());
        }
        QObject::connect(socket.get(), &QTcpSocket::readyRead, [&] { received += socket->readAll(); });
        QObject::connect(socket.get(), &QTcpSocket::disconnected, [&] { closed = true; });
        QObject::connect(socket.get(), &QAbstractSocket::errorOccurred, [&] { closed = true; });
        WaitUntil([&] { return closed || CompleteResponse(received); }, milliseconds);
        return ParseResponse(received);
    }

    static bool CompleteResponse(const QByteArray& bytes)
    {
        const qsizetype end = bytes.indexOf("\r\n\r\n");
        if (end < 0)
            return false;
        const TReply reply = ParseResponse(bytes);
        return bytes.size() - end - 4 >= reply.Header("Content-Length").toLongLong();
    }

    static TReply ParseResponse(const QByteArray& bytes)
    {
        TReply reply;
        const qsizetype end = bytes.indexOf("\r\n\r\n");
        if (end < 0)
            return reply;
        const QList<QByteArray> lines = bytes.left(end).split('\n');
        const QList<QByteArray> status = lines.front().split(' ');
        reply.Status = status.size() > 1 ? status[1].toInt() : 0;
        for (qsizetype n = 1; n < lines.size(); ++n) {
            const QByteArray line = lines[n].trimmed();
            const qsizetype colon = line.indexOf(':');
            reply.Headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
        }
        reply.Body = bytes.mid(end + 4);
        return reply;
    }

    // A request as a browser on the paired device would send it.
    QByteArray RawRequest(const QByteArray& method, const QByteArray& path, const QByteArray& body = {},
                          const QByteArray& extra = {}) const
    {
        QByteArray request = method + ' ' + path + " HTTP/1.1\r\nHost: " + Authority() + "\r\n";
        if (!Cookie.isEmpty())
            request += "Cookie: " + Cookie + "\r\n";
        if (method == "POST")
            request += "X-Merla-Request: 1\r\nOrigin: " + Base().toUtf8() + "\r\nContent-Type: application/json\r\n";
        request += extra;
        request += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
        return request;
    }

    QByteArray ErrorFile() const
    {
        QFile file(ErrorFileName());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};
