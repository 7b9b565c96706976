#include "gui/main/umain.h"
#include "gui/tablet/uTablet.h"
#include "case/CaseLock.h"
#include "support/ui/CaseWindowSupport.h"
#include "tablet/TabletSettings.h"

#include <QAction>
#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTcpSocket>
#include <QTest>

namespace {

const QString CaseName = QStringLiteral("004wtab.itm");

// The test person's browser, reduced to the requests the page makes.
class TDevice {
public:
    // Opens the address of the QR code; the status of the answer.
    int Pair(const QString& address)
    {
        const QUrl url(address);
        Origin = url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery).toString().toUtf8();
        QNetworkReply* reply = Network.get(Request(url.path().toUtf8()));
        const int status = Finish(reply).first;
        const QByteArray cookie = LastCookie.split(';').front();
        if (!cookie.isEmpty())
            Cookie = cookie;
        return status;
    }

    QJsonObject State() { return QJsonDocument::fromJson(Finish(Network.get(Request("/api/state"))).second).object(); }

    int Answer(const QString& item, int value)
    {
        QNetworkRequest request = Request("/api/answer");
        request.setRawHeader("X-Merla-Request", "1");
        request.setRawHeader("Origin", Origin);
        request.setRawHeader("Content-Type", "application/json");
        const QByteArray body = QStringLiteral(R"({"item":"%1","value":%2})").arg(item).arg(value).toUtf8();
        return Finish(Network.post(request, body)).first;
    }

    // Answers the current item; its id.
    QString AnswerCurrent(int value)
    {
        const QString id = State().value(QStringLiteral("id")).toString();
        EXPECT_EQ(Answer(id, value), 200) << id.toStdString();
        return id;
    }

private:
    QNetworkAccessManager Network;
    QByteArray Origin;
    QByteArray Cookie;
    QByteArray LastCookie;

    QNetworkRequest Request(const QByteArray& path)
    {
        // A person taps slower than the server's limit of requests a second.
        QTest::qWait(110);
        QNetworkRequest request(QUrl(QString::fromUtf8(Origin + path)));
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        if (!Cookie.isEmpty())
            request.setRawHeader("Cookie", Cookie);
        return request;
    }

    std::pair<int, QByteArray> Finish(QNetworkReply* reply)
    {
        EXPECT_TRUE(QTest::qWaitFor([reply] { return reply->isFinished(); }, 5000));
        LastCookie = reply->rawHeader("Set-Cookie");
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray body = reply->readAll();
        reply->deleteLater();
        return {status, body};
    }
};

class TabletWindowTest : public TWindowTest {
protected:
    // Two situations, two dimensions, three items: twelve items; the
    // session on loopback over plain HTTP, on a free port.
    void SetUp() override
    {
        TWindowTest::SetUp();
        TOptionsClass options;
        options.SituationCount = 2;
        options.DimensionCount = 2;
        options.ItemCount = 3;
        options.WriteOptions();
        TTabletSettings settings;
        settings.Address = QHostAddress(QHostAddress::LocalHost);
        settings.Port = 0;
        settings.Http = true;
        settings.Save();
    }

    void TearDown() override
    {
        Main.reset();
        TWindowTest::TearDown();
    }

    TMain& OpenMain()
    {
        MakeOpenCase(Session(), CaseName);
        Main = std::make_unique<TMain>(Session());
        Main->SetCaseState(1);
        return *Main;
    }

    TdlgTablet* Window() { return Main->findChild<TdlgTablet*>(QStringLiteral("dlgTablet")); }
    QString Text(const QString& label) { return Find<QLabel>(Window(), label)->text(); }
    QString Address() { return Text(QStringLiteral("lblAddress")); }

    void StartFromMenu() { Find<QAction>(Main.get(), QStringLiteral("Zweitgeraet1"))->trigger(); }

    tpAnswers AnswersOnDisk()
    {
        TSession reader;
        TErrorListClass errors;
        reader.OpenCase(CaseName, &errors);
        return reader.Data->Answers;
    }

    QString GridText(int row, int column)
    {
        return Find<QTableView>(Main.get(), QStringLiteral("sgAnswers"))->model()->index(row, column).data().toString();
    }

    std::unique_ptr<TMain> Main;
};

TEST_F(TabletWindowTest, TheEntryIsThereWhileItemsAreUnanswered)
{
    TMain& main = OpenMain();
    auto* entry = Find<QAction>(&main, QStringLiteral("Zweitgeraet1"));
    EXPECT_EQ(entry->text(), QStringLiteral("Fragebogen am Zweitgerät"));
    EXPECT_TRUE(entry->isEnabled());
    auto* list = Find<QListWidget>(&main, QStringLiteral("lvShortSelection"));
    EXPECT_EQ(list->findItems(QStringLiteral("Fragebogen am Zweitgerät"), Qt::MatchExactly).size(), 1);

    for (auto& situation : Session().Data->Answers)
        for (auto& dimension : situation)
            dimension.fill(1);
    main.SetCaseState(1);
    EXPECT_FALSE(entry->isEnabled());
    EXPECT_TRUE(list->findItems(QStringLiteral("Fragebogen am Zweitgerät"), Qt::MatchExactly).isEmpty());
    main.SetCaseState(0);
    EXPECT_FALSE(entry->isEnabled());
}

TEST_F(TabletWindowTest, TheDeviceAnswersTheTableauFollowsAndTheDialogGoesOn)
{
    TMain& main = OpenMain();
    main.show();
    StartFromMenu();
    ASSERT_NE(Window(), nullptr);
    EXPECT_TRUE(Window()->isVisible());
    // Beside the main window, not in front of it as a modal dialog.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(Window()->isModal());
    EXPECT_TRUE(Address().startsWith(QStringLiteral("http://127.0.0.1:"))) << Address().toStdString();
    EXPECT_FALSE(Find<QLabel>(Window(), QStringLiteral("imgQrCode"))->pixmap().isNull());
    EXPECT_TRUE(Find<QLabel>(Window(), QStringLiteral("lblWarning"))->isVisibleTo(Window()));
    EXPECT_EQ(Text(QStringLiteral("lblState")), QStringLiteral("Warte auf das Gerät"));
    EXPECT_EQ(Text(QStringLiteral("lblProgress")), QStringLiteral("0 von 12 beantwortet, Situation 1 von 2"));
    SavePicture(*Window(), QStringLiteral("tablet-waiting"));

    TDevice device;
    EXPECT_EQ(device.Pair(Address()), 303);
    EXPECT_EQ(Text(QStringLiteral("lblState")), QStringLiteral("Verbunden mit 127.0.0.1"));
    auto* code = Find<QLabel>(Window(), QStringLiteral("imgQrCode"));
    EXPECT_TRUE(code->pixmap().isNull());
    EXPECT_EQ(code->text(), QStringLiteral("Das Gerät ist verbunden."));
    // A screen reader reads that text, not the name of the picture it replaced.
    EXPECT_TRUE(code->accessibleName().isEmpty());
    EXPECT_EQ(device.AnswerCurrent(2), QStringLiteral("1-1-1"));
    EXPECT_EQ(device.AnswerCurrent(3), QStringLiteral("1-1-2"));

    EXPECT_EQ(Text(QStringLiteral("lblProgress")), QStringLiteral("2 von 12 beantwortet, Situation 1 von 2"));
    EXPECT_EQ(Find<QProgressBar>(Window(), QStringLiteral("pbProgress"))->value(), 2);
    SavePicture(*Window(), QStringLiteral("tablet-connected"));
    SavePicture(main, QStringLiteral("tablet-main"));
    EXPECT_EQ(GridText(1, 1), QStringLiteral("2"));
    EXPECT_EQ(GridText(1, 2), QStringLiteral("3"));
    EXPECT_EQ(AnswersOnDisk()[1][1][1], 2);
    EXPECT_EQ(AnswersOnDisk()[1][1][2], 3);

    // Paused, the device gets no item; continued, it goes on.
    Click(Window(), QStringLiteral("btPause"));
    EXPECT_EQ(Text(QStringLiteral("lblState")), QStringLiteral("Pause"));
    EXPECT_EQ(Find<QPushButton>(Window(), QStringLiteral("btPause"))->text(), QStringLiteral("&Fortsetzen"));
    EXPECT_EQ(device.Answer(QStringLiteral("1-1-3"), 1), 409);
    EXPECT_EQ(device.State().value(QStringLiteral("state")).toString(), QStringLiteral("paused"));
    Click(Window(), QStringLiteral("btPause"));
    EXPECT_EQ(device.AnswerCurrent(1), QStringLiteral("1-1-3"));

    // The dialog goes on at the first item of the second dimension.
    const QString next = Session().Data->ItemTexts[2][1];
    ScriptedDialogs().ExpectModal(QStringLiteral("dlgQuestions"), [&](QDialog& dialog) {
        EXPECT_EQ(Find<QLabel>(&dialog, QStringLiteral("lblItem"))->text(), next);
    });
    Click(Window(), QStringLiteral("btOnScreen"));
    ScriptedDialogs().VerifyAllMet();
    EXPECT_FALSE(Window()->isVisible());
    EXPECT_FALSE(Window()->IsRunning());
    EXPECT_EQ(AnswersOnDisk()[1][1][3], 1);
    EXPECT_FALSE(QFile::exists(TCaseLock::LockPathOf(DataDir.File(CaseName))));
}

TEST_F(TabletWindowTest, ClosingTheWindowOrTheProgramEndsTheSessionAndKeepsTheAnswers)
{
    OpenMain();
    StartFromMenu();
    TDevice device;
    device.Pair(Address());
    device.AnswerCurrent(2);
    const QUrl url(Address());
    Window()->close();
    EXPECT_FALSE(Window()->IsRunning());
    EXPECT_EQ(AnswersOnDisk()[1][1][1], 2);
    QTcpSocket probe;
    probe.connectToHost(QHostAddress(QHostAddress::LocalHost), quint16(url.port()));
    EXPECT_FALSE(probe.waitForConnected(1000));

    StartFromMenu();
    ASSERT_TRUE(Window()->IsRunning());
    TDevice second;
    second.Pair(Address());
    EXPECT_EQ(second.AnswerCurrent(0), QStringLiteral("1-1-2"));
    Main->close();
    EXPECT_FALSE(Main->isVisible());
    EXPECT_FALSE(Window()->IsRunning());
    EXPECT_EQ(AnswersOnDisk()[1][1][2], 0);
}

TEST_F(TabletWindowTest, ANewCaseIsAnsweredOnTheSecondDeviceWhenChosen)
{
    Main = std::make_unique<TMain>(Session());
    ScriptedDialogs().ExpectModal(QStringLiteral("dlgPersData"), [](QDialog& d) {
        EXPECT_TRUE(Find<QRadioButton>(&d, QStringLiteral("rbHere"))->isChecked());
        Find<QLineEdit>(&d, QStringLiteral("edName"))->setText(QStringLiteral("Meier"));
        Find<QLineEdit>(&d, QStringLiteral("edSurname"))->setText(QStringLiteral("Anna"));
        Find<QLineEdit>(&d, QStringLiteral("edDoB"))->setText(QStringLiteral("03.04.1985"));
        Find<QRadioButton>(&d, QStringLiteral("rbFemale"))->click();
        Find<QRadioButton>(&d, QStringLiteral("rbSecondDevice"))->click();
        SavePicture(d, QStringLiteral("persdata-second-device"));
        Click(&d, QStringLiteral("btOk"));
    });
    Find<QAction>(Main.get(), QStringLiteral("Fragenbeantworten1"))->trigger();
    ScriptedDialogs().VerifyAllMet();

    ASSERT_NE(Window(), nullptr);
    EXPECT_TRUE(Window()->IsRunning());
    EXPECT_EQ(Main->CaseState, 1);
    // Written at once, so no other new case takes its number meanwhile.
    EXPECT_TRUE(QFile::exists(DataDir.File(QStringLiteral("001w.itm"))));

    // The device never sees whose case it is.
    TDevice device;
    device.Pair(Address());
    const QByteArray state = QJsonDocument(device.State()).toJson();
    for (const char* personal : {"Meier", "Anna", "1985", "001"})
        EXPECT_FALSE(state.contains(personal)) << personal;
}

TEST_F(TabletWindowTest, WhileTheDeviceAnswersNothingElseWritesTheCase)
{
    OpenMain();
    StartFromMenu();
    ScriptedDialogs().ExpectError(QStringLiteral("Der Fall wird gerade am Zweitgerät beantwortet. Bitte beenden Sie "
                                                 "zuerst den Fragebogen am Zweitgerät."));
    Find<QAction>(Main.get(), QStringLiteral("Grunddatenbearbeiten1"))->trigger();
    ScriptedDialogs().ExpectError(QStringLiteral("Solange der Fragebogen am Zweitgerät läuft, bleiben Optionen, "
                                                 "Datenverzeichnis und Datensätze unverändert. Bitte beenden Sie "
                                                 "zuerst den Fragebogen am Zweitgerät."));
    Find<QAction>(Main.get(), QStringLiteral("Optionen1"))->trigger();
    ScriptedDialogs().VerifyAllMet();

    // Another case may be opened and worked on meanwhile; the session's
    // answers stay with its own case.
    MakeOpenCase(Session(), QStringLiteral("005mand.itm"));
    Main->SetCaseState(1);
    TDevice device;
    device.Pair(Address());
    device.AnswerCurrent(3);
    EXPECT_EQ(Session().Data->Answers[1][1][1], NotAnswered);
    EXPECT_EQ(AnswersOnDisk()[1][1][1], 3);
    const QString busy = QStringLiteral("Am Zweitgerät wird gerade der Fall 004wtab beantwortet. Bitte beenden Sie "
                                        "zuerst diese Sitzung.");
    ScriptedDialogs().ExpectError(busy);
    Find<QAction>(Main.get(), QStringLiteral("Zweitgeraet1"))->trigger();
    ScriptedDialogs().VerifyAllMet();

    // A new case meant for the busy device stays open here, to be answered
    // on the screen.
    ScriptedDialogs().ExpectModal(QStringLiteral("dlgPersData"), [](QDialog& d) {
        Find<QLineEdit>(&d, QStringLiteral("edName"))->setText(QStringLiteral("Meier"));
        Find<QLineEdit>(&d, QStringLiteral("edDoB"))->setText(QStringLiteral("03.04.1985"));
        Find<QRadioButton>(&d, QStringLiteral("rbFemale"))->click();
        Find<QRadioButton>(&d, QStringLiteral("rbSecondDevice"))->click();
        Click(&d, QStringLiteral("btOk"));
    });
    ScriptedDialogs().ExpectError(busy);
    Find<QAction>(Main.get(), QStringLiteral("Fragenbeantworten1"))->trigger();
    ScriptedDialogs().VerifyAllMet();
    EXPECT_EQ(Session().Data->PersData.LastName, QStringLiteral("Meier"));
    EXPECT_EQ(Main->CaseState, 1);
    EXPECT_EQ(GridText(1, 1), QStringLiteral("9"));
    EXPECT_TRUE(Find<QAction>(Main.get(), QStringLiteral("completeQuestions"))->isEnabled());
}

TEST_F(TabletWindowTest, TheWindowTellsOfASecondPairingAFailedSaveAndMakesANewCode)
{
    OpenMain();
    StartFromMenu();
    const QString first = Address();
    Click(Window(), QStringLiteral("btNewCode"));
    EXPECT_NE(Address(), first);
    const QString second = Address();
    TDevice device;
    EXPECT_EQ(device.Pair(first), 403);
    EXPECT_EQ(device.Pair(second), 303);
    EXPECT_FALSE(Find<QPushButton>(Window(), QStringLiteral("btNewCode"))->isEnabled());

    TDevice intruder;
    EXPECT_EQ(intruder.Pair(second), 410);
    EXPECT_TRUE(Text(QStringLiteral("lblMessage")).startsWith(QStringLiteral("Der Code wurde ein zweites Mal geöffnet")))
        << Text(QStringLiteral("lblMessage")).toStdString();

    // A directory where the case file belongs: the save fails.
    const QString casePath = DataDir.File(CaseName);
    ASSERT_TRUE(QFile::remove(casePath));
    ASSERT_TRUE(QDir().mkdir(casePath));
    EXPECT_EQ(device.Answer(QStringLiteral("1-1-1"), 2), 500);
    EXPECT_TRUE(Text(QStringLiteral("lblMessage")).startsWith(QStringLiteral("Antwort nicht gespeichert: ")))
        << Text(QStringLiteral("lblMessage")).toStdString();
    ASSERT_TRUE(QDir().rmdir(casePath));
    EXPECT_EQ(device.Answer(QStringLiteral("1-1-1"), 2), 200);
    EXPECT_TRUE(Text(QStringLiteral("lblMessage")).isEmpty());
    EXPECT_EQ(AnswersOnDisk()[1][1][1], 2);
}

}  // namespace
