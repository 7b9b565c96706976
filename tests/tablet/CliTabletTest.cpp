// merla-cli tablet as a script uses it: the JSON line once it listens, a
// device that pairs and answers, and the exit status of each way a session
// ends.

#include "TabletServerSupport.h"
#include "case/CaseLock.h"
#include "cli/CliTestSupport.h"

#include <QDateTime>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {

class CliTabletTest : public CliTest {
protected:
    QProcess Process;
    QNetworkAccessManager Network;

    ~CliTabletTest() override
    {
        if (Process.state() != QProcess::NotRunning) {
            Process.kill();
            Process.waitForFinished();
        }
    }

    // Starts a session and returns its first line.
    QJsonObject Start(const QStringList& extra)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), Parent.path() + QStringLiteral("/home"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), Parent.path() + QStringLiteral("/config"));
        Process.setProcessEnvironment(environment);
        Process.start(QStringLiteral(MERLA_CLI_PATH),
                      QStringList{QStringLiteral("tablet"), QStringLiteral("--case"), QStringLiteral("012wpre.itm"),
                                  QStringLiteral("--data-dir"), DataDir(), QStringLiteral("--address"),
                                  QStringLiteral("127.0.0.1"), QStringLiteral("--port"), QStringLiteral("0")}
                          + extra);
        EXPECT_TRUE(WaitUntil([&] { return Process.canReadLine(); }, 20000)) << Process.readAllStandardError().toStdString();
        return QJsonDocument::fromJson(Process.readLine()).object();
    }

    TReply Send(QNetworkRequest request, const QByteArray& body = {})
    {
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        QNetworkReply* reply = body.isEmpty() ? Network.get(request) : Network.post(request, body);
        WaitUntil([reply] { return reply->isFinished(); });
        TReply result;
        result.Status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        result.Body = reply->readAll();
        reply->deleteLater();
        return result;
    }

    int ExitCode()
    {
        EXPECT_TRUE(WaitUntil([&] { return Process.state() == QProcess::NotRunning; }, 20000));
        return Process.exitCode();
    }
};

TEST_F(CliTabletTest, ASessionPrintsOneLineServesTheDeviceAndEndsWithZeroWhenComplete)
{
    // The case is complete: the session opens at its last item, and the one
    // answer that overwrites it completes it again.
    const QJsonObject line = Start({QStringLiteral("--http")});
    EXPECT_EQ(line.value(QStringLiteral("address")).toString(), QStringLiteral("127.0.0.1"));
    EXPECT_FALSE(line.value(QStringLiteral("https")).toBool());
    const int port = line.value(QStringLiteral("port")).toInt();
    EXPECT_GT(port, 0);
    const QUrl url(line.value(QStringLiteral("url")).toString());
    EXPECT_EQ(url.scheme(), QStringLiteral("http"));
    EXPECT_TRUE(url.path().startsWith(QStringLiteral("/p/")));
    EXPECT_TRUE(QDateTime::fromString(line.value(QStringLiteral("expires")).toString(), Qt::ISODate).isValid());
    EXPECT_TRUE(QFileInfo::exists(DataFile(QStringLiteral("012wpre.itm.lock"))));

    const TReply paired = Send(QNetworkRequest(url));
    ASSERT_EQ(paired.Status, 303);
    const QString origin = QStringLiteral("http://127.0.0.1:%1").arg(port);
    QNetworkRequest state(QUrl(origin + QStringLiteral("/api/state")));
    const QJsonObject current = QJsonDocument::fromJson(Send(state).Body).object();
    ASSERT_EQ(current.value(QStringLiteral("state")).toString(), QStringLiteral("question")) << current.size();

    QNetworkRequest answer(QUrl(origin + QStringLiteral("/api/answer")));
    answer.setRawHeader("X-Merla-Request", "1");
    answer.setRawHeader("Origin", origin.toUtf8());
    answer.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    const QByteArray body = QStringLiteral(R"({"item":"%1","value":0})")
                                .arg(current.value(QStringLiteral("id")).toString())
                                .toUtf8();
    const TReply done = Send(answer, body);
    EXPECT_EQ(done.Status, 200) << done;
    EXPECT_EQ(ExitCode(), 0) << Process.readAllStandardError().toStdString();
    EXPECT_FALSE(QFileInfo::exists(DataFile(QStringLiteral("012wpre.itm.lock"))));
    EXPECT_TRUE(ReadData(QStringLiteral("012wpre.itm")).contains(" 0\xf5\r\n")) << "the last answer is 0";
}

TEST_F(CliTabletTest, HttpsIsTheDefaultAndSigtermEndsTheSessionSaved)
{
    const QJsonObject line = Start({});
    EXPECT_TRUE(line.value(QStringLiteral("https")).toBool());
    EXPECT_EQ(QUrl(line.value(QStringLiteral("url")).toString()).scheme(), QStringLiteral("https"));
    Process.terminate();
    EXPECT_EQ(ExitCode(), 143);
    EXPECT_FALSE(QFileInfo::exists(DataFile(QStringLiteral("012wpre.itm.lock"))));
}

TEST_F(CliTabletTest, ExportCaWritesTheAuthoritysCertificateOnly)
{
    const QString path = Parent.path() + QStringLiteral("/ca.pem");
    const TCliRun run = Run({QStringLiteral("tablet"), QStringLiteral("--export-ca"), path});
    ASSERT_EQ(run.ExitCode, 0) << run;
    EXPECT_EQ(run.Json().value(QStringLiteral("ca")).toString(), path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pem = file.readAll();
    EXPECT_TRUE(pem.startsWith("-----BEGIN CERTIFICATE-----"));
    EXPECT_FALSE(pem.contains("PRIVATE KEY"));
    // Made once: a second export writes the same authority.
    ASSERT_EQ(Run({QStringLiteral("tablet"), QStringLiteral("--export-ca"), path}).ExitCode, 0);
    QFile again(path);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), pem);
}

TEST_F(CliTabletTest, WrongUsageAndALockedCaseAreToldBeforeAnythingListens)
{
    EXPECT_EQ(Run({QStringLiteral("tablet")}).ExitCode, 2);
    EXPECT_EQ(Run({QStringLiteral("tablet"), QStringLiteral("--case"), QStringLiteral("012wpre.itm"),
                   QStringLiteral("--port"), QStringLiteral("70000")})
                  .ExitCode,
              2);
    TCaseLock other;
    other.Acquire(DataFile(QStringLiteral("012wpre.itm")));
    const TCliRun locked = Run({QStringLiteral("tablet"), QStringLiteral("--case"), QStringLiteral("012wpre.itm"),
                                QStringLiteral("--address"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
                                QStringLiteral("0"), QStringLiteral("--http")});
    EXPECT_EQ(locked.ExitCode, 1) << locked;
    EXPECT_TRUE(locked.Out.isEmpty());
    EXPECT_TRUE(locked.Message().startsWith(QStringLiteral("Der Fall 012wpre.itm wird gerade von "))) << locked;
}

}  // namespace
