#include "tablet/TabletListener.h"

#include "tablet/HttpMessages.h"

#include <QSslSocket>
#include <QTimer>

namespace {

// After a refusal the connection reads on for a moment before it closes:
// closing with unread bytes would reset it, and the client could lose the
// answer that says why it was refused.
constexpr int LingerMilliseconds = 300;

// What one connection has seen: its scanner and its two clocks.
class TConnectionWatch : public QObject {
public:
    TConnectionWatch(QTcpSocket* socket, const TConnectionLimits& limits)
        : QObject(socket), Scanner(limits.MaxBody)
    {
        Idle.setSingleShot(true);
        Idle.setInterval(limits.IdleTime);
        Head.setSingleShot(true);
        Head.setInterval(limits.HeadTime);
        QObject::connect(&Idle, &QTimer::timeout, socket, &QTcpSocket::abort);
        QObject::connect(&Head, &QTimer::timeout, socket, &QTcpSocket::abort);
        Idle.start();
    }

    TRequestScanner Scanner;
    QTimer Idle;
    QTimer Head;
};

}  // namespace

TTabletListener::TTabletListener(TConnectionLimits limits, std::optional<QSslConfiguration> tls, QObject* parent)
    : QTcpServer(parent), Limits(limits), Tls(std::move(tls))
{
    Clock.start();
}

int TTabletListener::OpenConnections() const
{
    int open = 0;
    for (const QPointer<QTcpSocket>& socket : Connections)
        if (socket && socket->state() != QAbstractSocket::UnconnectedState)
            ++open;
    return open;
}

void TTabletListener::CloseConnections()
{
    const QList<QPointer<QTcpSocket>> connections = Connections;
    for (const QPointer<QTcpSocket>& socket : connections)
        if (socket)
            socket->abort();
    Connections.clear();
}

void TTabletListener::incomingConnection(qintptr handle)
{
    QTcpSocket* socket = Tls ? new QSslSocket(this) : new QTcpSocket(this);
    if (!socket->setSocketDescriptor(handle)) {
        delete socket;
        return;
    }
    connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
    const QHostAddress peer = socket->peerAddress();
    if (!MakeRoomFor(peer)) {
        socket->abort();
        socket->deleteLater();
        Q_EMIT Refused(peer, 0);
        return;
    }
    Connections.append(socket);
    Q_EMIT ConnectionOpened(peer);
    Watch(socket);

    auto* secure = qobject_cast<QSslSocket*>(socket);
    if (!secure) {
        addPendingConnection(socket);
        return;
    }
    secure->setSslConfiguration(*Tls);
    connect(secure, &QSslSocket::encrypted, this, [this, secure] { addPendingConnection(secure); });
    connect(secure, &QSslSocket::sslErrors, secure, &QSslSocket::abort);
    QTimer::singleShot(Limits.HandshakeTime, secure, [secure] {
        if (!secure->isEncrypted())
            secure->abort();
    });
    secure->startServerEncryption();
}

bool TTabletListener::MakeRoomFor(const QHostAddress& peer)
{
    Connections.removeIf([](const QPointer<QTcpSocket>& socket) {
        return !socket || socket->state() == QAbstractSocket::UnconnectedState;
    });
    if (Connections.size() < Limits.MaxConnections)
        return true;
    if (Preferred.isNull() || peer != Preferred)
        return false;
    for (const QPointer<QTcpSocket>& socket : Connections) {
        if (socket->peerAddress() == Preferred)
            continue;
        const QHostAddress other = socket->peerAddress();
        socket->abort();
        Connections.removeOne(socket);
        Q_EMIT Refused(other, 0);
        return true;
    }
    return false;
}

void TTabletListener::Watch(QTcpSocket* socket)
{
    auto* watch = new TConnectionWatch(socket, Limits);
    const QHostAddress peer = socket->peerAddress();
    // Connected before the HTTP library connects its own reader, so every
    // byte is looked at here first.
    connect(socket, &QIODevice::readyRead, watch, [this, socket, watch, peer] {
        watch->Idle.start();
        const TRequestScanner::TResult result = watch->Scanner.Feed(socket->peek(socket->bytesAvailable()));
        int refusal = 0;
        for (int n = 0; n < result.Heads && !refusal; ++n)
            if (!CountRequest(peer))
                refusal = 429;
        if (!refusal)
            refusal = result.Refusal;
        if (refusal) {
            Refuse(socket, refusal);
            return;
        }
        if (!watch->Scanner.InHead())
            watch->Head.stop();
        else if (!watch->Head.isActive())
            watch->Head.start();
    });
}

bool TTabletListener::CountRequest(const QHostAddress& peer)
{
    const qint64 now = Clock.elapsed();
    std::deque<qint64>& recent = RecentRequests[peer];
    while (!recent.empty() && recent.front() <= now - 1000)
        recent.pop_front();
    // Refused requests count too: a client that keeps flooding stays refused.
    recent.push_back(now);
    if (RecentRequests.size() > 256)
        RecentRequests.removeIf([&](const auto& entry) { return entry.value().empty(); });
    return int(recent.size()) <= Limits.MaxRequestsPerSecond;
}

void TTabletListener::Refuse(QTcpSocket* socket, int status)
{
    // The library must not read this request nor anything after it.
    disconnect(socket, &QIODevice::readyRead, nullptr, nullptr);
    for (QObject* child : socket->children())
        if (auto* watch = dynamic_cast<TConnectionWatch*>(child))
            watch->deleteLater();
    // The library read within a transaction; ending it lets the bytes go.
    if (socket->isTransactionStarted())
        socket->commitTransaction();
    connect(socket, &QIODevice::readyRead, socket, [socket] { socket->readAll(); });
    socket->readAll();
    THttpResponse response = THttpResponse::Text(status, QString::fromLatin1(ReasonPhrase(status)));
    response.Close = true;
    socket->write(SerializeResponse(response));
    QTimer::singleShot(LingerMilliseconds, socket, [socket] {
        socket->readAll();
        socket->disconnectFromHost();
    });
    Q_EMIT Refused(socket->peerAddress(), status);
}
