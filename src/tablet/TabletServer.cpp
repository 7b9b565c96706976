#include "tablet/TabletServer.h"

#include "settings/tools.h"
#include "tablet/HttpAdapter.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkInterface>
#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

const QString SaveFailedText =
    QStringLiteral("Antwort nicht gespeichert – bitte wenden Sie sich an die Untersuchungsleitung");
const QByteArray CookieName = "merla";
// State-changing requests must carry this header: a page of another site can
// make a browser send a form, but not a header of its own choosing.
const QByteArray RequestHeader = "X-Merla-Request";

// 128 bits from the system's secure random source, as URL-safe text.
QByteArray SecretToken()
{
    std::array<quint32, 4> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    const QByteArray bytes(reinterpret_cast<const char*>(words.data()), sizeof(words));
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// Compares without stopping at the first difference, so the time of a
// refusal tells nothing about how much of a guess was right.
bool SameSecret(const QByteArray& given, const QByteArray& secret)
{
    if (given.size() != secret.size() || secret.isEmpty())
        return false;
    unsigned char difference = 0;
    for (qsizetype n = 0; n < secret.size(); ++n)
        difference |= static_cast<unsigned char>(given[n] ^ secret[n]);
    return difference == 0;
}

QByteArray CookieValue(const QByteArray& header, const QByteArray& name)
{
    for (const QByteArray& part : header.split(';')) {
        const QByteArray pair = part.trimmed();
        if (pair.startsWith(name + '='))
            return pair.mid(name.size() + 1);
    }
    return {};
}

bool SameAddress(const QHostAddress& a, const QHostAddress& b)
{
    return a.isEqual(b, QHostAddress::TolerantConversion);
}

THttpResponse Html(int status, const QString& title, const QString& text)
{
    THttpResponse response;
    response.Status = status;
    response.ContentType = "text/html; charset=utf-8";
    response.Body = QStringLiteral("<!DOCTYPE html><html lang=\"de\"><head><meta charset=\"utf-8\">"
                                   "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                                   "<title>%1</title><link rel=\"stylesheet\" href=\"/style.css\"></head>"
                                   "<body><main><h1>%1</h1><p>%2</p></main></body></html>")
                        .arg(title.toHtmlEscaped(), text.toHtmlEscaped())
                        .toUtf8();
    return response;
}

QByteArray ToJson(const QJsonObject& object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

}  // namespace

QList<QHostAddress> TabletAddresses()
{
    QList<QHostAddress> addresses;
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        if (!interface.flags().testFlag(QNetworkInterface::IsUp))
            continue;
        for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
            const QHostAddress address = entry.ip();
            // A link-local IPv6 address needs its interface named in the
            // address, which a QR code for a browser cannot carry.
            if (address.protocol() == QAbstractSocket::IPv6Protocol && address.isLinkLocal())
                continue;
            if (!addresses.contains(address))
                addresses.append(address);
        }
    }
    std::stable_sort(addresses.begin(), addresses.end(), [](const QHostAddress& a, const QHostAddress& b) {
        const auto rank = [](const QHostAddress& address) {
            return (address.isLoopback() ? 2 : 0) + (address.protocol() == QAbstractSocket::IPv4Protocol ? 0 : 1);
        };
        return rank(a) < rank(b);
    });
    return addresses;
}

QHostAddress DefaultTabletAddress()
{
    const QList<QHostAddress> addresses = TabletAddresses();
    return addresses.isEmpty() ? QHostAddress(QHostAddress::LocalHost) : addresses.front();
}

QString TabletProgressText(const TTabletProgress& progress)
{
    return QStringLiteral("%1 von %2 beantwortet, Situation %3 von %4")
        .arg(progress.Answered)
        .arg(progress.Total)
        .arg(progress.Situation)
        .arg(progress.SituationCount);
}

QString TabletStateText(const TTabletServer& server)
{
    switch (server.State()) {
    case TDeviceState::Waiting: return QStringLiteral("Warte auf das Gerät");
    case TDeviceState::Connected: return QStringLiteral("Verbunden mit %1").arg(server.DeviceAddress().toString());
    case TDeviceState::Paused: return QStringLiteral("Pause");
    case TDeviceState::Finished: return QStringLiteral("Fertig");
    case TDeviceState::Ended: return QStringLiteral("Beendet");
    }
    return {};
}

TTabletServer::TTabletServer(TDataClass& data, TTabletServerOptions options, QObject* parent)
    : QObject(parent), Data(data), Options(std::move(options)), Run(std::make_unique<TTabletSession>(Data))
{
    for (QTimer* timer : {&PairingTimer, &IdleTimer, &LifetimeTimer})
        timer->setSingleShot(true);
    PairingTimer.setInterval(Options.PairingLifetime);
    IdleTimer.setInterval(Options.IdlePause);
    LifetimeTimer.setInterval(Options.SessionLifetime);
    connect(&PairingTimer, &QTimer::timeout, this, [this] {
        PairingToken.clear();
        Log.Add(QStringLiteral("Kopplungscode abgelaufen"));
        Q_EMIT PairingExpired();
        Q_EMIT Changed();
    });
    connect(&IdleTimer, &QTimer::timeout, this, &TTabletServer::PauseForIdleness);
    connect(&LifetimeTimer, &QTimer::timeout, this, [this] {
        Log.Add(QStringLiteral("Sitzung nach Ablauf der Höchstdauer beendet"), Device);
        try {
            Run->End();
        } catch (const EMerlaError& error) {
            LastSaveFailure = error.Message();
        }
        Stop(TOverReason::TimedOut);
    });
}

TTabletServer::~TTabletServer()
{
    if (Reason == TOverReason::None) {
        try {
            End();
        } catch (const EMerlaError&) {
            // The window or the command told of failed saves while it could.
        }
    }
}

void TTabletServer::Start()
{
    Listener = new TTabletListener(Options.Connections, Options.Tls);
    if (!Listener->listen(Options.Address, Options.Port)) {
        const QString reason = Listener->errorString();
        delete Listener;
        Listener = nullptr;
        throw EMerlaError(QStringLiteral("Der Fragebogen am Zweitgerät kann auf %1, Port %2 nicht angeboten werden: %3")
                              .arg(Options.Address.toString())
                              .arg(Options.Port)
                              .arg(reason));
    }
    connect(Listener, &TTabletListener::ConnectionOpened, this,
            [this](const QHostAddress& peer) { Log.Add(QStringLiteral("Verbindung"), peer); });
    connect(Listener, &TTabletListener::Refused, this, [this](const QHostAddress& peer, int status) {
        Log.Add(status ? QStringLiteral("Anfrage abgewiesen (%1)").arg(status)
                       : QStringLiteral("Verbindung abgewiesen"),
                peer);
    });
    Adapter = new THttpAdapter([this](const THttpRequest& request) { return Handle(request); }, this);
    Adapter->Serve(Listener);
    Log.Add(QStringLiteral("Sitzung geöffnet auf %1").arg(Authority()));
    LifetimeTimer.start();
    NewPairing();
}

quint16 TTabletServer::Port() const { return Listener ? Listener->serverPort() : 0; }

QString TTabletServer::Authority() const
{
    const QString host = Options.Address.protocol() == QAbstractSocket::IPv6Protocol
                             ? QStringLiteral("[%1]").arg(Options.Address.toString())
                             : Options.Address.toString();
    return QStringLiteral("%1:%2").arg(host).arg(Port());
}

QString TTabletServer::Origin() const
{
    return (Options.Tls ? QStringLiteral("https://") : QStringLiteral("http://")) + Authority();
}

QUrl TTabletServer::PairingUrl() const
{
    return PairingToken.isEmpty() ? QUrl() : QUrl(Origin() + QStringLiteral("/p/") + QString::fromLatin1(PairingToken));
}

void TTabletServer::NewPairing()
{
    if (IsPaired() || Reason != TOverReason::None)
        return;
    PairingToken = SecretToken();
    PairingDeadline = QDateTime::currentDateTime().addMSecs(Options.PairingLifetime.count());
    PairingTimer.start();
    Q_EMIT Changed();
}

TDeviceState TTabletServer::State() const
{
    switch (Run->State()) {
    case TTabletState::Finished: return TDeviceState::Finished;
    case TTabletState::Ended: return TDeviceState::Ended;
    case TTabletState::Paused: return TDeviceState::Paused;
    case TTabletState::Running: break;
    }
    return IsPaired() ? TDeviceState::Connected : TDeviceState::Waiting;
}

void TTabletServer::Pause()
{
    if (Run->State() != TTabletState::Running)
        return;
    Run->Pause();
    IdleTimer.stop();
    Log.Add(QStringLiteral("Pause durch die Untersuchungsleitung"), Device);
    Q_EMIT Changed();
}

void TTabletServer::Resume()
{
    if (Run->State() != TTabletState::Paused)
        return;
    Run->Resume();
    if (IsPaired())
        IdleTimer.start();
    Log.Add(QStringLiteral("fortgesetzt"), Device);
    Q_EMIT Changed();
}

void TTabletServer::End()
{
    if (Reason != TOverReason::None)
        return;
    Run->End();
    Log.Add(QStringLiteral("Sitzung durch die Untersuchungsleitung beendet"), Device);
    Stop(TOverReason::Ended);
}

void TTabletServer::PauseForIdleness()
{
    if (Run->State() != TTabletState::Running)
        return;
    Run->Pause();
    Log.Add(QStringLiteral("Pause, weil keine Antwort kam"), Device);
    Q_EMIT Changed();
}

void TTabletServer::Stop(TOverReason reason)
{
    Reason = reason;
    for (QTimer* timer : {&PairingTimer, &IdleTimer, &LifetimeTimer})
        timer->stop();
    PairingToken.clear();
    if (Listener) {
        Listener->close();
        // The answer that finished the questionnaire is still on its way;
        // the connections close once it is out.
        QTimer::singleShot(1000, Listener, [listener = Listener] { listener->CloseConnections(); });
    }
    Log.Flush();
    Q_EMIT Changed();
    Q_EMIT Over(reason);
}

bool TTabletServer::HostMatches(const THttpRequest& request) const
{
    return request.Header("Host") == Authority().toUtf8();
}

bool TTabletServer::OriginMatches(const THttpRequest& request) const
{
    return request.Header("Origin") == Origin().toUtf8();
}

bool TTabletServer::HasSessionCookie(const THttpRequest& request) const
{
    return SameSecret(CookieValue(request.Header("Cookie"), CookieName), SessionSecret);
}

THttpResponse TTabletServer::Refuse(const THttpRequest& request, int status, const QString& event)
{
    Log.Add(QStringLiteral("%1 abgewiesen (%2)").arg(event).arg(status), request.Peer);
    THttpResponse response = THttpResponse::Json(status, ToJson({{QStringLiteral("error"), event}}));
    return response;
}

THttpResponse TTabletServer::Handle(const THttpRequest& request)
{
    if (IsPaired() && !SameAddress(request.Peer, Device))
        return Refuse(request, 403, QStringLiteral("Anfrage einer fremden Adresse"));
    // A name that merely points at this address (a page of another site
    // rebinding its name) gets nothing.
    if (!HostMatches(request))
        return Refuse(request, 403, QStringLiteral("Anfrage mit fremdem Host"));

    const QString& path = request.Path;
    const bool get = request.Method == "GET";
    if (path.startsWith(QStringLiteral("/p/")))
        return get ? Pair(request, path.mid(3).toLatin1()) : THttpResponse::Text(405, QStringLiteral("Methode nicht erlaubt"));
    if (path == QStringLiteral("/") || path == QStringLiteral("/app.js") || path == QStringLiteral("/style.css")) {
        if (!get)
            return THttpResponse::Text(405, QStringLiteral("Methode nicht erlaubt"));
        // The device's page loaded afresh (a reload, a lost tab opened
        // again) goes on at the first unanswered item.
        if (path == QStringLiteral("/") && HasSessionCookie(request)) {
            Run->ToFirstUnanswered();
            Q_EMIT Changed();
        }
        return Asset(path);
    }
    if (!path.startsWith(QStringLiteral("/api/")))
        return THttpResponse::Text(404, QStringLiteral("Nicht gefunden"));

    if (!HasSessionCookie(request))
        return Refuse(request, 401, QStringLiteral("Anfrage ohne Sitzung"));
    if (path == QStringLiteral("/api/state"))
        return get ? StateResponse() : THttpResponse::Text(405, QStringLiteral("Methode nicht erlaubt"));
    const bool answer = path == QStringLiteral("/api/answer");
    if (!answer && path != QStringLiteral("/api/back"))
        return THttpResponse::Text(404, QStringLiteral("Nicht gefunden"));
    if (request.Method != "POST")
        return THttpResponse::Text(405, QStringLiteral("Methode nicht erlaubt"));
    if (request.Header(RequestHeader) != "1" || !OriginMatches(request))
        return Refuse(request, 403, QStringLiteral("Änderung ohne Kennung oder von fremder Herkunft"));
    return answer ? AnswerRequest(request) : BackRequest();
}

THttpResponse TTabletServer::Pair(const THttpRequest& request, const QByteArray& token)
{
    if (IsPaired()) {
        Log.Add(QStringLiteral("Kopplungscode erneut geöffnet, abgewiesen (410)"), request.Peer);
        Q_EMIT PairingRefused(request.Peer);
        return Html(410, QStringLiteral("Code bereits verwendet"),
                    QStringLiteral("Dieser Code wurde schon verwendet. Bitte wenden Sie sich an die Untersuchungsleitung."));
    }
    if (PairingToken.isEmpty() && Reason == TOverReason::None && !token.isEmpty()) {
        Log.Add(QStringLiteral("abgelaufener Kopplungscode geöffnet, abgewiesen (410)"), request.Peer);
        return Html(410, QStringLiteral("Code abgelaufen"),
                    QStringLiteral("Dieser Code gilt nicht mehr. Bitte lassen Sie sich einen neuen geben."));
    }
    if (!SameSecret(token, PairingToken))
        return Refuse(request, 403, QStringLiteral("falscher Kopplungscode"));

    Device = request.Peer;
    SessionSecret = SecretToken();
    PairingToken.clear();
    PairingTimer.stop();
    if (Listener)
        Listener->SetPreferredAddress(Device);
    if (Run->State() == TTabletState::Running)
        IdleTimer.start();
    Log.Add(QStringLiteral("gekoppelt"), Device);
    Q_EMIT Changed();

    THttpResponse response;
    response.Status = 303;
    QByteArray cookie = CookieName + '=' + SessionSecret + "; Path=/; HttpOnly; SameSite=Strict";
    if (Options.Tls)
        cookie += "; Secure";
    response.Headers = {{"Location", "/"}, {"Set-Cookie", cookie}};
    return response;
}

THttpResponse TTabletServer::Asset(const QString& path) const
{
    static const QHash<QString, QPair<QString, QByteArray>> assets = {
        {QStringLiteral("/"), {QStringLiteral(":/tablet/index.html"), "text/html; charset=utf-8"}},
        {QStringLiteral("/app.js"), {QStringLiteral(":/tablet/app.js"), "text/javascript; charset=utf-8"}},
        {QStringLiteral("/style.css"), {QStringLiteral(":/tablet/style.css"), "text/css; charset=utf-8"}},
    };
    const auto& [resource, type] = assets.value(path);
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        return THttpResponse::Text(404, QStringLiteral("Nicht gefunden"));
    THttpResponse response;
    response.ContentType = type;
    response.Body = file.readAll();
    return response;
}

THttpResponse TTabletServer::StateResponse(int status) const
{
    const TTabletProgress progress = Run->Progress();
    QJsonObject state{{QStringLiteral("answered"), progress.Answered}, {QStringLiteral("total"), progress.Total}};
    switch (Run->State()) {
    case TTabletState::Finished: state[QStringLiteral("state")] = QStringLiteral("finished"); break;
    case TTabletState::Ended: state[QStringLiteral("state")] = QStringLiteral("ended"); break;
    case TTabletState::Paused: state[QStringLiteral("state")] = QStringLiteral("paused"); break;
    case TTabletState::Running: {
        const TTabletItem item = Run->Current();
        state[QStringLiteral("state")] = QStringLiteral("question");
        state[QStringLiteral("id")] = item.Id;
        state[QStringLiteral("situation")] = item.SituationText;
        state[QStringLiteral("item")] = item.ItemText;
        state[QStringLiteral("marked")] = item.Marked;
        state[QStringLiteral("atStart")] = item.AtStart;
        QJsonArray captions;
        for (QString caption : AnswerCaptions)
            captions.append(caption.remove(QLatin1Char('&')));
        state[QStringLiteral("captions")] = captions;
        break;
    }
    }
    return THttpResponse::Json(status, ToJson(state));
}

THttpResponse TTabletServer::AnswerRequest(const THttpRequest& request)
{
    QJsonParseError error;
    const QJsonObject body = QJsonDocument::fromJson(request.Body, &error).object();
    const QJsonValue item = body.value(QStringLiteral("item"));
    const QJsonValue value = body.value(QStringLiteral("value"));
    if (error.error != QJsonParseError::NoError || !item.isString() || !value.isDouble()
        || value.toDouble() != std::floor(value.toDouble()))
        return Refuse(request, 400, QStringLiteral("unlesbare Antwort"));

    TAnswerOutcome outcome;
    try {
        outcome = Run->Answer(item.toString(), value.toInt(-1));
    } catch (const EMerlaError& failure) {
        LastSaveFailure = failure.Message();
        Log.Add(QStringLiteral("Antwort nicht gespeichert: %1").arg(failure.Message()), request.Peer);
        Q_EMIT Changed();
        return THttpResponse::Json(500, ToJson({{QStringLiteral("error"), SaveFailedText}}));
    }
    switch (outcome) {
    case TAnswerOutcome::WrongItem: return Refuse(request, 400, QStringLiteral("Antwort für ein anderes Item"));
    case TAnswerOutcome::WrongValue: return Refuse(request, 400, QStringLiteral("Antwort außerhalb der Skala"));
    case TAnswerOutcome::NotRunning: return StateResponse(409);
    case TAnswerOutcome::Saved: break;
    }
    LastSaveFailure.clear();
    Q_EMIT Answered();
    if (Run->State() == TTabletState::Finished) {
        Log.Add(QStringLiteral("Fragebogen vollständig beantwortet"), Device);
        const THttpResponse response = StateResponse();
        Stop(TOverReason::Finished);
        return response;
    }
    IdleTimer.start();
    Q_EMIT Changed();
    return StateResponse();
}

THttpResponse TTabletServer::BackRequest()
{
    if (!Run->Back())
        return StateResponse(409);
    Q_EMIT Changed();
    return StateResponse();
}
