#pragma once

// The questionnaire served to a browser on the practice's network. The
// examiner opens it for the open case; the address in the QR code carries a
// pairing token that works once, and the browser that redeems it becomes
// the session's device (by its address and a cookie of its own). The
// device reads the current item and posts answers, which the session saves
// one by one; the examiner pauses, continues or ends. The server listens
// only while the session is open and only on the chosen address.

#include "tablet/HttpMessages.h"
#include "tablet/TabletListener.h"
#include "tablet/TabletLog.h"
#include "tablet/TabletSession.h"

#include <QDateTime>
#include <QHostAddress>
#include <QObject>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

class THttpAdapter;
class TDataClass;

// The addresses of this computer a session can be offered on, loopback
// included; the default is the first that is neither loopback nor IPv6 (a
// tablet in the practice's network reaches it).
QList<QHostAddress> TabletAddresses();
QHostAddress DefaultTabletAddress();
constexpr quint16 DefaultTabletPort = 8421;

struct TTabletServerOptions {
    QHostAddress Address = QHostAddress(QHostAddress::LocalHost);
    quint16 Port = DefaultTabletPort;  // 0: any free port
    std::optional<QSslConfiguration> Tls;  // HTTPS with this certificate; plain HTTP without
    TConnectionLimits Connections;
    std::chrono::milliseconds PairingLifetime = std::chrono::minutes(10);
    std::chrono::milliseconds IdlePause = std::chrono::minutes(15);
    std::chrono::milliseconds SessionLifetime = std::chrono::hours(3);
};

// What the examiner's window shows.
enum class TDeviceState { Waiting, Connected, Paused, Finished, Ended };

// Why a session is over.
enum class TOverReason { None, Finished, Ended, TimedOut };

class TTabletServer;

// What the examiner reads of a session: its state and how far it is.
QString TabletStateText(const TTabletServer& server);
QString TabletProgressText(const TTabletProgress& progress);

class TTabletServer : public QObject {
    Q_OBJECT
public:
    // Locks the case (EMerlaError when another program holds it).
    TTabletServer(TDataClass& data, TTabletServerOptions options, QObject* parent = nullptr);
    // Ends a session still open, which saves it.
    ~TTabletServer() override;

    // Listens on the chosen address; EMerlaError when that is not possible.
    void Start();
    quint16 Port() const;
    QString Origin() const;  // "https://address:port"
    QUrl PairingUrl() const;
    QDateTime PairingExpires() const { return PairingDeadline; }
    bool IsPaired() const { return !Device.isNull(); }
    // Makes a new pairing token while no device is paired; the old one no
    // longer works.
    void NewPairing();

    TDeviceState State() const;
    QHostAddress DeviceAddress() const { return Device; }
    TOverReason OverReason() const { return Reason; }
    const TTabletSession& Session() const { return *Run; }
    // The message of the last failed save, empty once an answer was saved.
    QString SaveFailure() const { return LastSaveFailure; }

    void Pause();
    void Resume();
    // Ends the session as the examiner does: what was answered is saved
    // (EMerlaError when it cannot be) and the server stops listening.
    void End();

    // Answers every request; the listener and the HTTP library call it, the
    // tests may call it directly.
    THttpResponse Handle(const THttpRequest& request);

Q_SIGNALS:
    void Changed();   // state or progress
    void Answered();  // an answer was saved: the case's answers changed
    void PairingRefused(const QHostAddress& peer);  // the code was opened a second time
    void PairingExpired();
    void Over(TOverReason reason);  // the server no longer listens

private:
    TDataClass& Data;
    TTabletServerOptions Options;
    std::unique_ptr<TTabletSession> Run;
    THttpAdapter* Adapter = nullptr;
    TTabletListener* Listener = nullptr;
    TTabletLog Log;
    QByteArray PairingToken;
    QDateTime PairingDeadline;
    QByteArray SessionSecret;
    QHostAddress Device;
    QString LastSaveFailure;
    TOverReason Reason = TOverReason::None;
    QTimer PairingTimer;
    QTimer IdleTimer;
    QTimer LifetimeTimer;

    QString Authority() const;
    bool HostMatches(const THttpRequest& request) const;
    bool OriginMatches(const THttpRequest& request) const;
    bool HasSessionCookie(const THttpRequest& request) const;
    THttpResponse Refuse(const THttpRequest& request, int status, const QString& event);

    THttpResponse Pair(const THttpRequest& request, const QByteArray& token);
    THttpResponse Asset(const QString& path) const;
    THttpResponse StateResponse(int status = 200) const;
    THttpResponse AnswerRequest(const THttpRequest& request);
    THttpResponse BackRequest();

    void PauseForIdleness();
    void Stop(TOverReason reason);
};
