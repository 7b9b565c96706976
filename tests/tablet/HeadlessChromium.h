#pragma once

// Headless Chromium driven through its DevTools protocol: one browser for a
// whole test program, one page in it. The protocol runs over a web socket
// on this thread; a command waits for its reply by running the event loop,
// so a server under test on the same thread goes on answering meanwhile.

#include "TabletServerSupport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWebSocket>

#include <map>

class THeadlessChromium {
public:
    static QString Executable()
    {
        for (const char* name : {"chromium", "chromium-browser", "google-chrome"}) {
            const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
            if (!path.isEmpty())
                return path;
        }
        return {};
    }

    // Starts the browser; with a certificate (PEM), the browser trusts it as
    // an authority, as a tablet does on which the practice installed it.
    // The error, empty when the page is ready to be driven.
    QString Start(const QByteArray& trustedAuthority = {})
    {
        const QString home = Folder.filePath(QStringLiteral("home"));
        QDir().mkpath(home);
        if (!trustedAuthority.isEmpty()) {
            const QString error = Trust(home, trustedAuthority);
            if (!error.isEmpty())
                return error;
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home);
        Browser.setProcessEnvironment(environment);
        Browser.setStandardOutputFile(QProcess::nullDevice());
        Browser.setStandardErrorFile(Folder.filePath(QStringLiteral("chromium.log")));
        const QString profile = Folder.filePath(QStringLiteral("profile"));
        // Without a sandbox: it is refused to root and in many containers,
        // and the browser opens nothing but the page under test.
        Browser.start(Executable(), {QStringLiteral("--headless=new"), QStringLiteral("--no-sandbox"),
                                     QStringLiteral("--disable-gpu"), QStringLiteral("--no-first-run"),
                                     QStringLiteral("--no-default-browser-check"), QStringLiteral("--no-proxy-server"),
                                     QStringLiteral("--disable-background-networking"),
                                     QStringLiteral("--disable-component-update"), QStringLiteral("--disable-sync"),
                                     QStringLiteral("--disable-extensions"), QStringLiteral("--password-store=basic"),
                                     QStringLiteral("--remote-debugging-port=0"),
                                     QStringLiteral("--user-data-dir=") + profile, QStringLiteral("about:blank")});
        const QString portFile = profile + QStringLiteral("/DevToolsActivePort");
        QByteArray port;
        WaitUntil(
            [&] {
                QFile file(portFile);
                if (file.open(QIODevice::ReadOnly))
                    port = file.readLine().trimmed();
                return !port.isEmpty() || Browser.state() == QProcess::NotRunning;
            },
            30000);
        if (port.isEmpty())
            return QStringLiteral("Chromium did not start: ") + Log();
        const QString socket = PageSocket(port);
        if (socket.isEmpty())
            return QStringLiteral("no page in Chromium: ") + Log();
        QObject::connect(&Socket, &QWebSocket::textMessageReceived, [this](const QString& text) { Receive(text); });
        Socket.open(QUrl(socket));
        if (!WaitUntil([this] { return Socket.state() == QAbstractSocket::ConnectedState; }, 10000))
            return QStringLiteral("no DevTools connection: ") + Socket.errorString();
        return {};
    }

    ~THeadlessChromium()
    {
        Socket.close();
        if (Browser.state() != QProcess::NotRunning) {
            Browser.terminate();
            if (!Browser.waitForFinished(10000))
                Browser.kill();
            Browser.waitForFinished();
        }
    }

    // Sends a command and returns its result; an error reply returns the
    // error object under "error".
    QJsonObject Call(const QString& method, const QJsonObject& parameters = {}, int milliseconds = 10000)
    {
        const int id = ++LastId;
        Socket.sendTextMessage(QString::fromUtf8(QJsonDocument(QJsonObject{
            {QStringLiteral("id"), id}, {QStringLiteral("method"), method}, {QStringLiteral("params"), parameters}})
                                                     .toJson(QJsonDocument::Compact)));
        if (!WaitUntil([&] { return Replies.count(id) > 0; }, milliseconds))
            return {{QStringLiteral("error"), QStringLiteral("no reply to %1").arg(method)}};
        const QJsonObject reply = Replies[id];
        Replies.erase(id);
        return reply.contains(QStringLiteral("error")) ? QJsonObject{{QStringLiteral("error"), reply[QStringLiteral("error")]}}
                                                       : reply[QStringLiteral("result")].toObject();
    }

    // The value of a script in the page; undefined while the page is
    // between two documents or when the script threw.
    QJsonValue Evaluate(const QString& expression)
    {
        const QJsonObject result = Call(QStringLiteral("Runtime.evaluate"),
                                        {{QStringLiteral("expression"), expression}, {QStringLiteral("returnByValue"), true}});
        if (result.contains(QStringLiteral("error")) || result.contains(QStringLiteral("exceptionDetails")))
            return QJsonValue(QJsonValue::Undefined);
        return result[QStringLiteral("result")].toObject()[QStringLiteral("value")];
    }

    // The events received so far (method and params), oldest first.
    QList<QJsonObject> Events;

private:
    QTemporaryDir Folder;
    QProcess Browser;
    QWebSocket Socket;
    int LastId = 0;
    std::map<int, QJsonObject> Replies;

    QString Log() const
    {
        QFile file(Folder.filePath(QStringLiteral("chromium.log")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll().right(2000)) : QString();
    }

    // Chromium on Linux takes the authorities a user added from the NSS
    // database in the home folder.
    static QString Trust(const QString& home, const QByteArray& authority)
    {
        const QString certutil = QStandardPaths::findExecutable(QStringLiteral("certutil"));
        if (certutil.isEmpty())
            return QStringLiteral("certutil is not installed (scripts/setup-deps.sh installs libnss3-tools)");
        const QString database = home + QStringLiteral("/.pki/nssdb");
        QDir().mkpath(database);
        const QString pem = home + QStringLiteral("/authority.pem");
        QFile file(pem);
        if (!file.open(QIODevice::WriteOnly) || file.write(authority) != authority.size())
            return QStringLiteral("cannot write ") + pem;
        file.close();
        const QString store = QStringLiteral("sql:") + database;
        for (const QStringList& arguments :
             {QStringList{QStringLiteral("-N"), QStringLiteral("-d"), store, QStringLiteral("--empty-password")},
              QStringList{QStringLiteral("-A"), QStringLiteral("-d"), store, QStringLiteral("-t"), QStringLiteral("C,,"),
                          QStringLiteral("-n"), QStringLiteral("merla"), QStringLiteral("-i"), pem}}) {
            QProcess tool;
            tool.start(certutil, arguments);
            if (!tool.waitForFinished(20000) || tool.exitCode() != 0)
                return QStringLiteral("certutil failed: ") + QString::fromLocal8Bit(tool.readAllStandardError());
        }
        return {};
    }

    // The DevTools socket of the browser's page.
    static QString PageSocket(const QByteArray& port)
    {
        QNetworkAccessManager network;
        QNetworkReply* reply = network.get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/json/list")
                                                                    .arg(QString::fromLatin1(port)))));
        WaitUntil([reply] { return reply->isFinished(); }, 10000);
        const QJsonArray targets = QJsonDocument::fromJson(reply->readAll()).array();
        for (const QJsonValue& target : targets)
            if (target[QStringLiteral("type")].toString() == QStringLiteral("page"))
                return target[QStringLiteral("webSocketDebuggerUrl")].toString();
        return {};
    }

    void Receive(const QString& text)
    {
        const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
        if (message.contains(QStringLiteral("id")))
            Replies[message[QStringLiteral("id")].toInt()] = message;
        else
            Events.append(message);
    }
};
