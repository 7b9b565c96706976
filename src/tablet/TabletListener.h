#pragma once

// The listening socket of the second device's server and the limits that
// hold per connection, below the HTTP library: at most so many connections
// at once, a TLS handshake and a request head in bounded time, no body over
// the limit, and no more than so many requests a second from one address.
// A connection is handed to the library only once it is through the
// handshake, and every request is looked at (TRequestScanner) before the
// library reads it; a refused one never reaches it, the connection is
// answered and closed.

#include "tablet/RequestScanner.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QSslConfiguration>
#include <QTcpServer>

#include <chrono>
#include <deque>
#include <optional>

class QTcpSocket;

struct TConnectionLimits {
    qint64 MaxBody = TRequestScanner::DefaultMaxBody;
    int MaxRequestsPerSecond = 10;
    int MaxConnections = 8;
    std::chrono::milliseconds HandshakeTime{10000};
    std::chrono::milliseconds HeadTime{10000};  // from the first byte of a head to its end
    std::chrono::milliseconds IdleTime{60000};  // a connection without any byte is closed
};

class TTabletListener : public QTcpServer {
    Q_OBJECT
public:
    // Without a TLS configuration the connections are plain HTTP.
    TTabletListener(TConnectionLimits limits, std::optional<QSslConfiguration> tls, QObject* parent = nullptr);

    // Once a device is paired, its connections come first: at the limit, a
    // new one of its own closes the oldest connection of any other address.
    void SetPreferredAddress(const QHostAddress& address) { Preferred = address; }
    // Closes every open connection (the listening socket is closed apart).
    void CloseConnections();
    int OpenConnections() const;

Q_SIGNALS:
    void ConnectionOpened(const QHostAddress& peer);
    // A connection or request refused at this level: the status it was
    // answered with, 0 when it was closed without an answer.
    void Refused(const QHostAddress& peer, int status);

protected:
    void incomingConnection(qintptr handle) override;

private:
    TConnectionLimits Limits;
    std::optional<QSslConfiguration> Tls;
    QHostAddress Preferred;
    QList<QPointer<QTcpSocket>> Connections;  // oldest first
    QHash<QHostAddress, std::deque<qint64>> RecentRequests;  // per address, milliseconds
    QElapsedTimer Clock;

    bool MakeRoomFor(const QHostAddress& peer);
    void Admit(QTcpSocket* socket);
    void Watch(QTcpSocket* socket);
    // Counts a request of peer; false when it is one too many this second.
    bool CountRequest(const QHostAddress& peer);
    void Refuse(QTcpSocket* socket, int status);
};
