#include "cli/CliTablet.h"

#include "cli/CliSession.h"
#include "settings/tools.h"
#include "tablet/CertificateAuthority.h"
#include "tablet/TabletServer.h"
#include "tablet/TabletSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

void Progress(const QString& text) { std::fprintf(stderr, "%s\n", text.toUtf8().constData()); }

QString StateText(const TTabletServer& server)
{
    const QString state = TabletStateText(server);
    return server.State() == TDeviceState::Waiting
               ? state
               : QStringLiteral("%1, %2").arg(state, TabletProgressText(server.Session().Progress()));
}

#ifdef Q_OS_UNIX
// SIGINT and SIGTERM reach the event loop through a socket pair, so the
// session is ended (and saved) by the same code as every other end.
int SignalPipe[2] = {-1, -1};

void ForwardSignal(int number)
{
    const char byte = char(number);
    [[maybe_unused]] const auto written = ::write(SignalPipe[0], &byte, 1);
}
#endif

}  // namespace

int RunTabletSession(const TTabletCliChoices& choices)
{
    TCliSession session(choices.DataDir);
    if (!choices.ExportCa.isEmpty()) {
        const QString path = QFileInfo(choices.ExportCa).absoluteFilePath();
        TCertificateAuthority::InFolder(TCertificateAuthority::DefaultFolder()).ExportCertificate(path);
        const QJsonObject line{{QStringLiteral("ca"), QDir::toNativeSeparators(path)}};
        std::printf("%s\n", QJsonDocument(line).toJson(QJsonDocument::Compact).constData());
        return 0;
    }

    TErrorListClass errors;
    session.LoadCase(choices.CaseFile, errors);
    for (const QString& error : errors)
        Progress(error);

    TTabletSettings settings;
    if (!choices.Address.isEmpty()) {
        settings.Address = QHostAddress(choices.Address);
        if (settings.Address.isNull())
            throw EMerlaError(QStringLiteral("Ungültige Adresse: %1").arg(choices.Address));
    }
    settings.Port = choices.Port;
    settings.Http = choices.Http;
    const TTabletServerOptions options = settings.ServerOptions();

    TTabletServer server(*session.Data, options);
    server.Start();
    if (choices.Http)
        Progress(UnencryptedWarning);
    const QJsonObject line{
        {QStringLiteral("url"), server.PairingUrl().toString()},
        {QStringLiteral("address"), options.Address.toString()},
        {QStringLiteral("port"), int(server.Port())},
        {QStringLiteral("https"), !choices.Http},
        {QStringLiteral("expires"), server.PairingExpires().toString(Qt::ISODate)},
    };
    std::printf("%s\n", QJsonDocument(line).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);

    int status = 0;
    const auto endSession = [&] {
        try {
            server.End();
        } catch (const EMerlaError& error) {
            Progress(error.Message());
            QCoreApplication::exit(1);
        }
    };
    QString lastState;
    const auto tellState = [&] {
        const QString state = StateText(server);
        if (state != lastState)
            Progress(state);
        lastState = state;
    };
    QObject::connect(&server, &TTabletServer::Changed, tellState);
    QObject::connect(&server, &TTabletServer::PairingRefused, [](const QHostAddress& peer) {
        Progress(QStringLiteral("Der Kopplungscode wurde ein zweites Mal geöffnet (%1) und abgewiesen.").arg(peer.toString()));
    });
    QObject::connect(&server, &TTabletServer::PairingExpired, [&] {
        Progress(QStringLiteral("Der Kopplungscode ist abgelaufen, ohne dass ein Gerät ihn geöffnet hat."));
        status = 1;
        endSession();
    });
    QObject::connect(&server, &TTabletServer::Over, [&](TOverReason reason) {
        if (reason == TOverReason::TimedOut) {
            Progress(QStringLiteral("Die Sitzung wurde nach Ablauf der Höchstdauer beendet."));
            status = 1;
        }
        // The answer that completed the questionnaire is still on its way to
        // the device; the server closes its connections once it is out.
        QTimer::singleShot(1500, [&status] { QCoreApplication::exit(status); });
    });
    tellState();

#ifdef Q_OS_UNIX
    std::unique_ptr<QSocketNotifier> notifier;
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, SignalPipe) == 0) {
        notifier = std::make_unique<QSocketNotifier>(SignalPipe[1], QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, [&] {
            char number = 0;
            if (::read(SignalPipe[1], &number, 1) == 1) {
                status = 128 + number;
                Progress(QStringLiteral("Beendet durch Signal %1; die Antworten sind gespeichert.").arg(int(number)));
                endSession();
            }
        });
        std::signal(SIGINT, ForwardSignal);
        std::signal(SIGTERM, ForwardSignal);
    }
#endif
    const int result = QCoreApplication::exec();
#ifdef Q_OS_UNIX
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
#endif
    return result;
}
