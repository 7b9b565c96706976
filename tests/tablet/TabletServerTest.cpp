#include "TabletServerSupport.h"

#include "settings/tools.h"
#include "tablet/CertificateAuthority.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <utility>

namespace {

using namespace std::chrono_literals;

QJsonObject JsonOf(const TReply& reply) { return QJsonDocument::fromJson(reply.Body).object(); }

class TabletServerTest : public TabletServerCase {};

TEST_F(TabletServerTest, ADeviceAnswersTheWholeQuestionnaireAndEveryAnswerIsOnDiskWhenConfirmed)
{
    StartServer();
    QSignalSpy answered(Server.get(), &TTabletServer::Answered);
    QSignalSpy over(Server.get(), &TTabletServer::Over);
    EXPECT_EQ(Server->State(), TDeviceState::Waiting);
    const TReply paired = Pair();
    ASSERT_EQ(paired.Status, 303) << paired;
    EXPECT_EQ(paired.Header("Location"), "/");
    EXPECT_EQ(Server->State(), TDeviceState::Connected);
    EXPECT_EQ(Server->DeviceAddress(), QHostAddress(QHostAddress::LocalHost));

    const TReply page = Get(QStringLiteral("/"));
    EXPECT_EQ(page.Status, 200);
    EXPECT_TRUE(page.Header("Content-Type").startsWith("text/html"));
    EXPECT_TRUE(page.Body.contains("<html lang=\"de\">"));
    for (const QString& asset : {QStringLiteral("/app.js"), QStringLiteral("/style.css")})
        EXPECT_EQ(Get(asset).Status, 200) << asset.toStdString();

    std::vector<TItemPos> given;
    QJsonObject state = JsonOf(Get(QStringLiteral("/api/state")));
    for (const TItemPos& p : Order()) {
        ASSERT_EQ(state.value(QStringLiteral("state")).toString(), QStringLiteral("question"));
        EXPECT_EQ(state.value(QStringLiteral("id")).toString(), p.Id());
        EXPECT_EQ(state.value(QStringLiteral("item")).toString(),
                  QStringLiteral("werde ich %1.%2 <b>&amp;</b>").arg(p.d).arg(p.i));
        EXPECT_EQ(state.value(QStringLiteral("situation")).toString(), QStringLiteral("Wenn ich in Lage %1 bin").arg(p.s));
        EXPECT_EQ(state.value(QStringLiteral("answered")).toInt(), int(given.size()));
        EXPECT_EQ(state.value(QStringLiteral("captions")).toArray().at(0).toString(),
                  QStringLiteral("1: nicht oder nie"));
        const TReply reply = Answer(p.Id(), PatternOf(p));
        ASSERT_EQ(reply.Status, 200) << reply;
        given.push_back(p);
        // Confirmed means saved: the file holds exactly the answers given.
        ExpectSameAnswers(Reread(), Expected(given));
        state = JsonOf(reply);
    }
    EXPECT_EQ(state.value(QStringLiteral("state")).toString(), QStringLiteral("finished"));
    EXPECT_EQ(answered.count(), 12);
    ASSERT_EQ(over.count(), 1);
    EXPECT_EQ(over.front().front().value<TOverReason>(), TOverReason::Finished);
    EXPECT_EQ(Server->State(), TDeviceState::Finished);
    // The server no longer listens.
    EXPECT_EQ(Raw(RawRequest("GET", "/api/state")).Status, 0);
}

TEST_F(TabletServerTest, BackAStaleAnswerAndAReloadLoseNothing)
{
    StartServer();
    Pair();
    ASSERT_EQ(Answer(QStringLiteral("1-1-1"), 2).Status, 200);
    ASSERT_EQ(Answer(QStringLiteral("1-1-2"), 3).Status, 200);
    const TReply back = Post(QStringLiteral("/api/back"), "{}");
    ASSERT_EQ(back.Status, 200) << back;
    EXPECT_EQ(JsonOf(back).value(QStringLiteral("id")).toString(), QStringLiteral("1-1-2"));
    EXPECT_EQ(JsonOf(back).value(QStringLiteral("marked")).toInt(), 3);
    // A second tap meant for the item before: refused, nothing written.
    const QByteArray before = FileBytes();
    EXPECT_EQ(Answer(QStringLiteral("1-1-3"), 1).Status, 400);
    EXPECT_EQ(FileBytes(), before);
    // A poll goes on where the session is; the answer changes the item.
    EXPECT_EQ(JsonOf(Get(QStringLiteral("/api/state"))).value(QStringLiteral("id")).toString(),
              QStringLiteral("1-1-2"));
    ASSERT_EQ(Answer(QStringLiteral("1-1-2"), 0).Status, 200);
    EXPECT_EQ(Reread()[1][1][2], 0);
    EXPECT_EQ(Reread()[1][1][1], 2);
    // Back once more, then the page is loaded afresh: it goes on at the
    // first unanswered item, with nothing written.
    ASSERT_EQ(Post(QStringLiteral("/api/back"), "{}").Status, 200);
    const QByteArray answered = FileBytes();
    EXPECT_EQ(Get(QStringLiteral("/")).Status, 200);
    EXPECT_EQ(JsonOf(Get(QStringLiteral("/api/state"))).value(QStringLiteral("id")).toString(),
              QStringLiteral("1-1-3"));
    EXPECT_EQ(FileBytes(), answered);
}

TEST_F(TabletServerTest, AFailedSaveIsShownOnThePageAndToTheExaminerAndNotConfirmed)
{
    StartServer();
    Pair();
    QSignalSpy changed(Server.get(), &TTabletServer::Changed);
    Dir.Write(QStringLiteral("blocker"), "not a directory");
    Data.DataDirectory = Dir.File(QStringLiteral("blocker")) + QLatin1Char('/');
    const TReply failed = Answer(QStringLiteral("1-1-1"), 2);
    EXPECT_EQ(failed.Status, 500);
    EXPECT_EQ(JsonOf(failed).value(QStringLiteral("error")).toString(),
              QStringLiteral("Antwort nicht gespeichert – bitte wenden Sie sich an die Untersuchungsleitung"));
    EXPECT_FALSE(Server->SaveFailure().isEmpty());
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(JsonOf(Get(QStringLiteral("/api/state"))).value(QStringLiteral("id")).toString(), QStringLiteral("1-1-1"));

    Data.DataDirectory = Dir.Path();
    EXPECT_EQ(Answer(QStringLiteral("1-1-1"), 2).Status, 200);
    EXPECT_TRUE(Server->SaveFailure().isEmpty());
    EXPECT_EQ(Reread()[1][1][1], 2);
}

TEST_F(TabletServerTest, TheExaminerPausesContinuesAndEnds)
{
    StartServer();
    Pair();
    Answer(QStringLiteral("1-1-1"), 1);
    Server->Pause();
    EXPECT_EQ(Server->State(), TDeviceState::Paused);
    const TReply paused = Get(QStringLiteral("/api/state"));
    EXPECT_EQ(JsonOf(paused).value(QStringLiteral("state")).toString(), QStringLiteral("paused"));
    EXPECT_FALSE(paused.Body.contains("werde ich"));
    EXPECT_EQ(Answer(QStringLiteral("1-1-2"), 1).Status, 409);
    Server->Resume();
    EXPECT_EQ(Answer(QStringLiteral("1-1-2"), 3).Status, 200);
    QSignalSpy over(Server.get(), &TTabletServer::Over);
    Server->End();
    ASSERT_EQ(over.count(), 1);
    EXPECT_EQ(over.front().front().value<TOverReason>(), TOverReason::Ended);
    EXPECT_EQ(Reread()[1][1][2], 3);
    EXPECT_EQ(Raw(RawRequest("GET", "/api/state")).Status, 0);
}

// --- every security statement, one row each ---------------------------------

struct TStatement {
    const char* Name;
    std::function<void(TabletServerCase&)> Check;
};

// Every statement holds under HTTPS (the default, the client trusting the
// installation's authority) and under plain HTTP.
void PrintTo(const TStatement& statement, std::ostream* out) { *out << statement.Name; }

class TabletSecurityTest : public TabletServerCase,
                           public ::testing::WithParamInterface<std::tuple<TStatement, bool>> {
public:
    TabletSecurityTest()
    {
        if (std::get<1>(GetParam())) {
            const TCertificateAuthority authority = TCertificateAuthority::InFolder(AuthorityFolder.path());
            Authorities = {authority.Certificate()};
            ServerOptions.Tls = authority.ServerConfiguration(ServerOptions.Address);
        }
    }
    QList<QSslCertificate> TrustedAuthorities() const override { return Authorities; }

private:
    QTemporaryDir AuthorityFolder;
    QList<QSslCertificate> Authorities;
};

TEST_P(TabletSecurityTest, Holds) { std::get<0>(GetParam()).Check(*this); }

const QHostAddress Other(QStringLiteral("127.0.0.2"));

const TStatement Statements[] = {
    {"ListensOnlyOnTheChosenAddressAndOnlyWhileTheSessionIsOpen", [](TabletServerCase& t) {
        t.StartServer();
        QTcpSocket elsewhere;
        elsewhere.connectToHost(Other, t.Server->Port());
        EXPECT_FALSE(elsewhere.waitForConnected(1000)) << "reachable on another loopback address";
        EXPECT_EQ(t.Raw(t.RawRequest("GET", "/")).Status, 200);
        t.Server->End();
        EXPECT_EQ(t.Raw(t.RawRequest("GET", "/")).Status, 0);
    }},
    {"ThePairingTokenCarriesAtLeast128RandomBitsAndWorksOnce", [](TabletServerCase& t) {
        t.StartServer();
        const QString token = t.Server->PairingUrl().path().mid(3);
        EXPECT_GE(QByteArray::fromBase64(token.toLatin1(), QByteArray::Base64UrlEncoding).size(), 16);
        QSignalSpy refused(t.Server.get(), &TTabletServer::PairingRefused);
        const TReply first = t.Pair();
        EXPECT_EQ(first.Status, 303);
        const QByteArray cookie = first.Header("Set-Cookie");
        EXPECT_TRUE(cookie.contains("; HttpOnly")) << cookie.toStdString();
        EXPECT_TRUE(cookie.contains("; SameSite=Strict")) << cookie.toStdString();
        EXPECT_EQ(cookie.contains("; Secure"), t.Base().startsWith(QStringLiteral("https:"))) << cookie.toStdString();
        EXPECT_GE(QByteArray::fromBase64(t.Cookie.mid(6), QByteArray::Base64UrlEncoding).size(), 16);
        const TReply again = t.Get(QStringLiteral("/p/") + token, false);
        EXPECT_EQ(again.Status, 410);
        EXPECT_TRUE(again.Header("Set-Cookie").isEmpty());
        EXPECT_EQ(refused.count(), 1);
        // A second token made by another server is a different one.
        EXPECT_NE(t.Server->PairingUrl().toString(), QStringLiteral("/p/") + token);
    }},
    {"AnUnredeemedTokenExpires", [](TabletServerCase& t) {
        t.ServerOptions.PairingLifetime = 200ms;
        t.StartServer();
        QSignalSpy expired(t.Server.get(), &TTabletServer::PairingExpired);
        const QString path = t.Server->PairingUrl().path();
        EXPECT_TRUE(expired.wait(3000));
        EXPECT_EQ(t.Get(path, false).Status, 410);
        EXPECT_EQ(t.Server->State(), TDeviceState::Waiting);
        // The window makes a new one, which works.
        t.Server->NewPairing();
        EXPECT_EQ(t.Pair().Status, 303);
    }},
    {"AfterPairingEveryOtherAddressIsRefused", [](TabletServerCase& t) {
        t.StartServer();
        t.Pair();
        for (const QByteArray path : {"/", "/api/state"}) {
            const TReply reply = t.Raw(t.RawRequest("GET", path), Other);
            EXPECT_EQ(reply.Status, 403) << path.toStdString();
            EXPECT_FALSE(reply.Body.contains("werde ich"));
        }
        EXPECT_EQ(t.Raw(t.RawRequest("POST", "/api/answer", R"({"item":"1-1-1","value":1})"), Other).Status, 403);
        EXPECT_EQ(t.Reread()[1][1][1], NotAnswered);
    }},
    {"WithoutTheSessionCookieNoItemText", [](TabletServerCase& t) {
        t.StartServer();
        for (const bool paired : {false, true}) {
            if (paired)
                t.Pair();
            const TReply state = t.Get(QStringLiteral("/api/state"), false);
            EXPECT_EQ(state.Status, 401);
            EXPECT_FALSE(state.Body.contains("werde ich"));
            EXPECT_FALSE(t.Get(QStringLiteral("/"), false).Body.contains("werde ich"));
            const QByteArray kept = std::exchange(t.Cookie, QByteArray("merla=AAAAAAAAAAAAAAAAAAAAAA"));
            EXPECT_EQ(t.Raw(t.RawRequest("GET", "/api/state")).Status, 401);
            t.Cookie = kept;
        }
    }},
    {"AChangeWithoutTheCustomHeaderOrWithAForeignOriginOrHostIsRefused", [](TabletServerCase& t) {
        t.StartServer();
        t.Pair();
        const QByteArray body = R"({"item":"1-1-1","value":1})";
        EXPECT_EQ(t.Post(QStringLiteral("/api/answer"), body, {{"X-Merla-Request", ""}}).Status, 403);
        EXPECT_EQ(t.Post(QStringLiteral("/api/answer"), body, {{"Origin", ""}}).Status, 403);
        EXPECT_EQ(t.Post(QStringLiteral("/api/answer"), body, {{"Origin", "https://example.invalid"}}).Status, 403);
        EXPECT_EQ(t.Post(QStringLiteral("/api/back"), "{}", {{"Origin", "null"}}).Status, 403);
        const QByteArray foreignHost = "POST /api/answer HTTP/1.1\r\nHost: praxis.example:8421\r\nCookie: " + t.Cookie
                                     + "\r\nX-Merla-Request: 1\r\nOrigin: " + t.Base().toUtf8()
                                     + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
        EXPECT_EQ(t.Raw(foreignHost).Status, 403);
        EXPECT_EQ(t.Reread()[1][1][1], NotAnswered);
    }},
    {"AnAnswerForAnotherItemOrOutsideTheScaleIsRefusedAndWritesNothing", [](TabletServerCase& t) {
        t.StartServer();
        t.Pair();
        t.Answer(QStringLiteral("1-1-1"), 1);
        const QByteArray before = t.FileBytes();
        for (const auto& [item, value] : {std::pair{"1-1-1", 2}, {"1-1-3", 2}, {"9-9-9", 2}, {"1-1-2", 4},
                                          {"1-1-2", -1}, {"1-1-2", 9}})
            EXPECT_EQ(t.Answer(QString::fromLatin1(item), value).Status, 400) << item << " " << value;
        for (const QByteArray body : {QByteArray("{}"), QByteArray(R"({"item":"1-1-2","value":"1"})"),
                                      QByteArray(R"({"item":"1-1-2","value":1.5})"), QByteArray("kein JSON")})
            EXPECT_EQ(t.Post(QStringLiteral("/api/answer"), body).Status, 400) << body.toStdString();
        EXPECT_EQ(t.FileBytes(), before);
    }},
    {"FifteenMinutesWithoutAnAnswerPauseTheSession", [](TabletServerCase& t) {
        t.ServerOptions.IdlePause = 300ms;
        t.StartServer();
        t.Pair();
        t.Answer(QStringLiteral("1-1-1"), 1);
        EXPECT_TRUE(WaitUntil([&] { return t.Server->State() == TDeviceState::Paused; }));
        const TReply paused = t.Get(QStringLiteral("/api/state"));
        EXPECT_EQ(JsonOf(paused).value(QStringLiteral("state")).toString(), QStringLiteral("paused"));
        EXPECT_FALSE(paused.Body.contains("werde ich"));
        t.Server->Resume();
        EXPECT_EQ(JsonOf(t.Get(QStringLiteral("/api/state"))).value(QStringLiteral("id")).toString(),
                  QStringLiteral("1-1-2"));
    }},
    {"AfterThreeHoursTheSessionEnds", [](TabletServerCase& t) {
        t.ServerOptions.SessionLifetime = 400ms;
        t.StartServer();
        t.Pair();
        t.Answer(QStringLiteral("1-1-1"), 3);
        QSignalSpy over(t.Server.get(), &TTabletServer::Over);
        ASSERT_TRUE(over.wait(3000));
        EXPECT_EQ(over.front().front().value<TOverReason>(), TOverReason::TimedOut);
        EXPECT_EQ(t.Reread()[1][1][1], 3);
        EXPECT_EQ(t.Raw(t.RawRequest("GET", "/api/state")).Status, 0);
    }},
    {"ABodyOver16KiBIsRefused", [](TabletServerCase& t) {
        t.StartServer();
        t.Pair();
        const QByteArray body = R"({"item":"1-1-1","value":1,"pad":")" + QByteArray(16 * 1024, 'x') + "\"}";
        EXPECT_EQ(t.Post(QStringLiteral("/api/answer"), body).Status, 413);
        // Announced larger than it is, or without a length: refused before it is read.
        const QByteArray announced = "POST /api/answer HTTP/1.1\r\nHost: " + t.Authority()
                                   + "\r\nContent-Length: 16385\r\n\r\n";
        EXPECT_EQ(t.Raw(announced).Status, 413);
        const QByteArray chunked = "POST /api/answer HTTP/1.1\r\nHost: " + t.Authority()
                                 + "\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhallo\r\n0\r\n\r\n";
        EXPECT_EQ(t.Raw(chunked).Status, 411);
        EXPECT_EQ(t.Reread()[1][1][1], NotAnswered);
        // Exactly at the limit is fine as far as size goes.
        QByteArray fits = R"({"item":"1-1-1","value":1,"p":")";
        fits += QByteArray(16 * 1024 - fits.size() - 2, 'x') + "\"}";
        ASSERT_EQ(fits.size(), 16 * 1024);
        EXPECT_EQ(t.Post(QStringLiteral("/api/answer"), fits).Status, 200);
    }},
    {"MoreThanTenRequestsASecondFromOneAddressAreRefused", [](TabletServerCase& t) {
        t.StartServer();
        t.Pair();
        RunEventsFor(1100);
        for (int n = 1; n <= 10; ++n)
            EXPECT_EQ(t.Raw(t.RawRequest("GET", "/api/state")).Status, 200) << n;
        EXPECT_EQ(t.Raw(t.RawRequest("GET", "/api/state")).Status, 429);
        RunEventsFor(1100);
        EXPECT_EQ(t.Get(QStringLiteral("/api/state")).Status, 200);
    }},
    {"AtMostEightConnectionsAreOpenAtOnce", [](TabletServerCase& t) {
        t.StartServer();
        std::vector<std::unique_ptr<QTcpSocket>> held;
        const auto hold = [&](int count) {
            for (int n = 0; n < count; ++n) {
                held.push_back(std::make_unique<QTcpSocket>());
                held.back()->bind(QHostAddress(QStringLiteral("127.0.0.%1").arg(10 + n)));
                held.back()->connectToHost(QHostAddress(QHostAddress::LocalHost), t.Server->Port());
            }
            RunEventsFor(300);
            return std::count_if(held.begin(), held.end(), [](const auto& socket) {
                return socket->state() == QAbstractSocket::ConnectedState;
            });
        };
        EXPECT_EQ(hold(9), 8);
        EXPECT_EQ(held.back()->state(), QAbstractSocket::UnconnectedState);
        held.clear();
        RunEventsFor(200);
        // Once paired, the device gets in however many others hold on:
        // its new connection displaces the oldest of another address.
        EXPECT_EQ(t.Pair().Status, 303);
        EXPECT_LE(hold(8), 8);
        EXPECT_EQ(t.Raw(t.RawRequest("GET", "/api/state")).Status, 200);
        EXPECT_LT(std::count_if(held.begin(), held.end(), [](const auto& socket) {
                      return socket->state() == QAbstractSocket::ConnectedState;
                  }),
                  8);
    }},
    {"EveryResponseCarriesTheSecurityHeaders", [](TabletServerCase& t) {
        t.StartServer();
        std::vector<TReply> replies = {t.Get(QStringLiteral("/")), t.Get(QStringLiteral("/app.js")),
                                       t.Get(QStringLiteral("/api/state"), false), t.Get(QStringLiteral("/nichts")),
                                       t.Get(QStringLiteral("/p/falsch"), false)};
        replies.push_back(t.Pair());
        replies.push_back(t.Get(QStringLiteral("/api/state")));
        replies.push_back(t.Answer(QStringLiteral("9-9-9"), 1));
        replies.push_back(t.Raw(t.RawRequest("POST", "/api/answer", {}, "Content-Length: 20000\r\n")));
        replies.push_back(t.Raw("KAPUTT\r\n\r\n"));
        replies.push_back(t.Raw(t.RawRequest("GET", "/"), Other));
        for (const TReply& reply : replies) {
            SCOPED_TRACE(reply.Status);
            EXPECT_NE(reply.Status, 0);
            EXPECT_EQ(reply.Header("Cache-Control"), "no-store");
            EXPECT_TRUE(reply.Header("Content-Security-Policy").startsWith("default-src 'self'"));
            EXPECT_FALSE(reply.Header("Content-Security-Policy").contains("*"));
            EXPECT_EQ(reply.Header("Referrer-Policy"), "no-referrer");
            EXPECT_EQ(reply.Header("X-Content-Type-Options"), "nosniff");
        }
    }},
    {"EventsGoToTheErrorFileWithTimeAndAddressButNeverAnAnswer", [](TabletServerCase& t) {
        t.StartServer();
        t.Pair();
        t.Get(QStringLiteral("/p/nochmal"), false);
        t.Answer(QStringLiteral("1-1-1"), 3);
        t.Answer(QStringLiteral("1-1-2"), 2);
        t.Raw(t.RawRequest("GET", "/"), Other);
        t.Server->Pause();
        t.Server->End();
        const QString log = AnsiDecode(t.ErrorFile());
        for (const QString& event : {QStringLiteral("gekoppelt (127.0.0.1)"), QStringLiteral("Verbindung (127.0.0.1)"),
                                     QStringLiteral("abgewiesen (403) (127.0.0.2)"),
                                     QStringLiteral("Pause durch die Untersuchungsleitung"),
                                     QStringLiteral("Sitzung durch die Untersuchungsleitung beendet")})
            EXPECT_TRUE(log.contains(event)) << event.toStdString() << "\n" << log.toStdString();
        EXPECT_TRUE(log.contains(QRegularExpression(QStringLiteral(R"(\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d Zweitgerät: )"))));
        for (const QString& answer : {QStringLiteral("1-1-1"), QStringLiteral("value"), QStringLiteral("werde ich")})
            EXPECT_FALSE(log.contains(answer)) << answer.toStdString();
    }},
};

INSTANTIATE_TEST_SUITE_P(Statements, TabletSecurityTest,
                         ::testing::Combine(::testing::ValuesIn(Statements), ::testing::Values(true, false)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).Name)
                                  + (std::get<1>(info.param) ? "_Https" : "_Http");
                         });

}  // namespace
