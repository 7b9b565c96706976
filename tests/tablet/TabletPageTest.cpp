// The questionnaire page as the test person meets it: headless Chromium,
// set up as a tablet with a touch screen, opens the pairing address and is
// tapped through the questionnaire. After every answer the page confirms,
// the case file on disk is read back with a case object of its own. One
// browser serves the whole program; every test has its own server and
// starts with no cookies and a blank page.

#include "HeadlessChromium.h"

#include "tablet/CertificateAuthority.h"

#include <QSignalSpy>

#include <optional>

namespace {

const QString Saved = QStringLiteral("Antwort gespeichert.");
const QString Reconnecting = QStringLiteral("Die Verbindung ist unterbrochen – es wird neu verbunden …");

// What the page shows, read from its DOM.
const QString ViewScript = QStringLiteral(R"((() => {
  const byId = (id) => document.getElementById(id);
  if (!byId('question')) return null;
  const answers = Array.from(document.querySelectorAll('.answer'));
  return {
    section: ['loading', 'question', 'paused', 'finished', 'ended'].filter((id) => !byId(id).hidden).join(),
    situation: byId('situation').textContent,
    item: byId('item').textContent,
    captions: answers.map((button) => button.textContent).join('|'),
    marked: answers.findIndex((button) => button.getAttribute('aria-pressed') === 'true'),
    ready: !answers.some((button) => button.disabled),
    progress: byId('progress').textContent,
    status: byId('status').textContent,
    text: document.body.innerText,
    everything: document.title + location.href + document.documentElement.outerHTML,
  };
})())");

struct TPageView {
    QString Section;
    QString Situation;
    QString Item;
    QString Captions;
    int Marked = -1;
    bool Ready = false;
    QString Progress;
    QString Status;
    QString Text;
    QString Everything;

    bool Shows(const TItemPos& p) const
    {
        return Section == QStringLiteral("question") && Situation == QStringLiteral("Wenn ich in Lage %1 bin").arg(p.s)
               && Item == QStringLiteral("werde ich %1.%2 <b>&amp;</b>").arg(p.d).arg(p.i);
    }
    // Ready for the next tap, nothing in flight.
    bool Settled() const { return Ready && Status != QStringLiteral("Wird gespeichert …"); }
};

std::ostream& operator<<(std::ostream& out, const TPageView& view)
{
    return out << "section " << view.Section.toStdString() << ", item \"" << view.Situation.toStdString() << " / "
               << view.Item.toStdString() << "\", marked " << view.Marked << ", ready " << view.Ready << ", "
               << view.Progress.toStdString() << ", status \"" << view.Status.toStdString() << "\"";
}

QString Progress(int answered)
{
    return QStringLiteral("%1 von %2 beantwortet").arg(answered).arg(TabletCaseTest::Order().size());
}

class TabletPageTest : public TabletServerCase {
public:
    static void SetUpTestSuite()
    {
        if (THeadlessChromium::Executable().isEmpty()) {
            Unavailable = QStringLiteral("Chromium is not installed (scripts/setup-deps.sh installs it)");
            return;
        }
        AuthorityFolder = std::make_unique<QTemporaryDir>();
        Authority = TCertificateAuthority::InFolder(AuthorityFolder->filePath(QStringLiteral("authority")));
        // What the practice installs on its tablets: the exported certificate.
        const QString exported = AuthorityFolder->filePath(QStringLiteral("merla-ca.pem"));
        Authority->ExportCertificate(exported);
        QFile file(exported);
        file.open(QIODevice::ReadOnly);
        const bool canTrust = !QStandardPaths::findExecutable(QStringLiteral("certutil")).isEmpty();
        Chromium = std::make_unique<THeadlessChromium>();
        Unavailable = Chromium->Start(canTrust ? file.readAll() : QByteArray());
        if (!Unavailable.isEmpty())
            return;
        if (!canTrust)
            Untrusted = QStringLiteral("certutil is not installed (scripts/setup-deps.sh installs libnss3-tools)");
        // A tablet in portrait with a touch screen.
        Chromium->Call(QStringLiteral("Emulation.setDeviceMetricsOverride"),
                       {{QStringLiteral("width"), 820}, {QStringLiteral("height"), 1180},
                        {QStringLiteral("deviceScaleFactor"), 1}, {QStringLiteral("mobile"), true}});
        Chromium->Call(QStringLiteral("Emulation.setTouchEmulationEnabled"),
                       {{QStringLiteral("enabled"), true}, {QStringLiteral("maxTouchPoints"), 5}});
        for (const char* domain : {"Page.enable", "Network.enable", "Security.enable"})
            Chromium->Call(QString::fromLatin1(domain));
    }

    static void TearDownTestSuite()
    {
        Chromium.reset();
        Authority.reset();
        AuthorityFolder.reset();
    }

    void SetUp() override
    {
        if (!Unavailable.isEmpty())
            GTEST_SKIP() << Unavailable.toStdString();
        SetOnline(true);
        Chromium->Call(QStringLiteral("Network.clearBrowserCookies"));
        Chromium->Call(QStringLiteral("Page.navigate"), {{QStringLiteral("url"), QStringLiteral("about:blank")}});
        Chromium->Events.clear();
    }

    void UseHttps()
    {
        if (!Untrusted.isEmpty())
            GTEST_SKIP() << Untrusted.toStdString();
        ServerOptions.Tls = Authority->ServerConfiguration(ServerOptions.Address);
        Authorities = {Authority->Certificate()};
    }
    QList<QSslCertificate> TrustedAuthorities() const override { return Authorities; }

    // Opens the address of the QR code, as the camera of the tablet does;
    // the error text of the navigation, empty when it went through.
    QString OpenPairingAddress()
    {
        const QJsonObject navigation =
            Chromium->Call(QStringLiteral("Page.navigate"), {{QStringLiteral("url"), Server->PairingUrl().toString()}});
        Loaded();
        if (navigation.contains(QStringLiteral("error")))
            return QStringLiteral("no navigation");
        return navigation[QStringLiteral("errorText")].toString();
    }

    // The session served, its code opened, the first item on the page.
    void OpenAtTheFirstItem()
    {
        StartServer();
        ASSERT_EQ(OpenPairingAddress(), QString());
        WaitForPage([](const TPageView& view) { return view.Shows({1, 1, 1}) && view.Settled(); }, "the first item");
    }

    void Reload()
    {
        Chromium->Call(QStringLiteral("Page.reload"));
        Loaded();
    }

    void SetOnline(bool online)
    {
        Chromium->Call(QStringLiteral("Network.emulateNetworkConditions"),
                       {{QStringLiteral("offline"), !online},
                        {QStringLiteral("latency"), 0},
                        {QStringLiteral("downloadThroughput"), -1},
                        {QStringLiteral("uploadThroughput"), -1}});
    }

    TPageView View()
    {
        const QJsonObject view = Chromium->Evaluate(ViewScript).toObject();
        TPageView result;
        result.Section = view[QStringLiteral("section")].toString();
        result.Situation = view[QStringLiteral("situation")].toString();
        result.Item = view[QStringLiteral("item")].toString();
        result.Captions = view[QStringLiteral("captions")].toString();
        result.Marked = view[QStringLiteral("marked")].toInt(-1);
        result.Ready = view[QStringLiteral("ready")].toBool();
        result.Progress = view[QStringLiteral("progress")].toString();
        result.Status = view[QStringLiteral("status")].toString();
        result.Text = view[QStringLiteral("text")].toString();
        result.Everything = view[QStringLiteral("everything")].toString();
        return result;
    }

    // The page once it shows what done() wants; a failure names what it
    // showed last.
    TPageView WaitForPage(const std::function<bool(const TPageView&)>& done, const char* what)
    {
        TPageView view;
        if (!WaitUntil([&] { return done(view = View()); }, 8000))
            ADD_FAILURE() << "the page never showed " << what << "; it shows " << view;
        return view;
    }

    // A finger on the element's centre. The taps come no faster than a
    // person's, and the first one after a page load only once the page is
    // read: the server refuses more than 10 requests a second.
    void Tap(const QString& selector)
    {
        while (SinceLastTap.elapsed() < NextTapAfter)
            RunEventsFor(10);
        const QJsonArray centre =
            Chromium
                ->Evaluate(QStringLiteral("(() => { const e = document.querySelector('%1');"
                                          " e.scrollIntoView({block: 'center'}); const r = e.getBoundingClientRect();"
                                          " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
                               .arg(selector))
                .toArray();
        ASSERT_EQ(centre.size(), 2) << selector.toStdString();
        const QJsonObject finger{{QStringLiteral("x"), centre[0]}, {QStringLiteral("y"), centre[1]}};
        for (const auto& [type, points] : {std::pair{"touchStart", QJsonArray{finger}}, std::pair{"touchEnd", QJsonArray{}}})
            Chromium->Call(QStringLiteral("Input.dispatchTouchEvent"),
                           {{QStringLiteral("type"), QString::fromLatin1(type)}, {QStringLiteral("touchPoints"), points}});
        SinceLastTap.start();
        NextTapAfter = 200;
    }

    static QString AnswerButton(int value) { return QStringLiteral(".answer[data-value=\"%1\"]").arg(value); }

    // Taps the answer and waits until the page confirmed it and shows what
    // comes next.
    TPageView TapAnswer(int value, const std::function<bool(const TPageView&)>& next)
    {
        Tap(AnswerButton(value));
        return WaitForPage([&](const TPageView& view) { return view.Status == Saved && view.Settled() && next(view); },
                           "the answer confirmed");
    }

    // Answers the items of the order from first to before last as the
    // pattern says; after every confirmation the file holds exactly the
    // answers given.
    void AnswerByTapping(std::vector<TItemPos>& given, size_t first, size_t last)
    {
        const std::vector<TItemPos> order = Order();
        for (size_t n = first; n < last; ++n) {
            const TItemPos p = order[n];
            const bool isLast = n + 1 == order.size();
            const TPageView view = TapAnswer(PatternOf(p), [&](const TPageView& view) {
                return isLast ? view.Section == QStringLiteral("finished") : view.Shows(order[n + 1]);
            });
            given.push_back(p);
            ExpectSameAnswers(Reread(), Expected(given));
            ExpectNoCaseData(view);
        }
    }

    // Nothing of the case but the questionnaire's own texts: not in the
    // text, not in the markup, not in the title or the address.
    static void ExpectNoCaseData(const TPageView& view)
    {
        for (const char* secret : {"Geheim", "Gerda", "004wtab", "1977", "17.07.", "2024", "06.05."})
            EXPECT_FALSE(view.Everything.contains(QLatin1String(secret))) << secret << " on the page";
    }

    QString SecurityState() const
    {
        QString state;
        for (const QJsonObject& event : Chromium->Events)
            if (event[QStringLiteral("method")].toString() == QStringLiteral("Security.visibleSecurityStateChanged"))
                state = event[QStringLiteral("params")][QStringLiteral("visibleSecurityState")]
                            [QStringLiteral("securityState")]
                                .toString();
        return state;
    }

    static inline std::unique_ptr<THeadlessChromium> Chromium;

private:
    static inline QString Unavailable;
    static inline QString Untrusted;
    static inline std::unique_ptr<QTemporaryDir> AuthorityFolder;
    static inline std::optional<TCertificateAuthority> Authority;
    QList<QSslCertificate> Authorities;
    QElapsedTimer SinceLastTap;
    qint64 NextTapAfter = 0;

    void Loaded()
    {
        SinceLastTap.start();
        NextTapAfter = 700;
    }
};

// Under HTTPS (the default) and under plain HTTP.
class TabletPageSchemeTest : public TabletPageTest, public ::testing::WithParamInterface<bool> {
public:
    void SetUp() override
    {
        TabletPageTest::SetUp();
        if (!IsSkipped() && GetParam())
            UseHttps();
    }
};

TEST_P(TabletPageSchemeTest, TheTestPersonTapsThroughTheWholeQuestionnaire)
{
    StartServer();
    QSignalSpy over(Server.get(), &TTabletServer::Over);
    ASSERT_EQ(OpenPairingAddress(), QString());
    const TPageView first = WaitForPage([](const TPageView& view) { return view.Shows({1, 1, 1}) && view.Settled(); },
                                        "the first item");
    EXPECT_EQ(first.Captions, QStringLiteral("1: nicht oder nie|2: manchmal|3: oft|4: ja, immer"));
    EXPECT_EQ(first.Progress, Progress(0));
    EXPECT_EQ(first.Marked, -1);
    ExpectNoCaseData(first);
    if (GetParam())
        EXPECT_EQ(SecurityState(), QStringLiteral("secure"));

    std::vector<TItemPos> given;
    AnswerByTapping(given, 0, Order().size());

    const TPageView thanks = View();
    EXPECT_TRUE(thanks.Text.contains(QStringLiteral("Vielen Dank!"))) << thanks.Text.toStdString();
    EXPECT_FALSE(thanks.Text.contains(QStringLiteral("werde ich"))) << thanks.Text.toStdString();
    ASSERT_EQ(over.count(), 1);
    EXPECT_EQ(over.front().front().value<TOverReason>(), TOverReason::Finished);
    EXPECT_EQ(Raw(RawRequest("GET", "/api/state")).Status, 0) << "the server still listens";
}

INSTANTIATE_TEST_SUITE_P(Schemes, TabletPageSchemeTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Https" : "Http"; });

TEST_F(TabletPageTest, ZurueckShowsTheGivenAnswerAndATapChangesIt)
{
    ASSERT_NO_FATAL_FAILURE(OpenAtTheFirstItem());
    std::vector<TItemPos> given;
    AnswerByTapping(given, 0, 3);

    const QByteArray before = FileBytes();
    Tap(QStringLiteral("#back"));
    const TItemPos third{1, 1, 3};
    const TPageView back =
        WaitForPage([&](const TPageView& view) { return view.Shows(third) && view.Settled(); }, "the item before");
    EXPECT_EQ(back.Marked, PatternOf(third));
    EXPECT_EQ(back.Progress, Progress(3));
    EXPECT_EQ(FileBytes(), before);

    const int changed = (PatternOf(third) + 1) % 4;
    TapAnswer(changed, [](const TPageView& view) { return view.Shows({1, 2, 1}); });
    tpAnswers expected = Expected(given);
    expected[1][1][3] = std::int8_t(changed);
    ExpectSameAnswers(Reread(), expected);

    TapAnswer(PatternOf({1, 2, 1}), [](const TPageView& view) { return view.Shows({1, 2, 2}); });
    expected[1][2][1] = std::int8_t(PatternOf({1, 2, 1}));
    ExpectSameAnswers(Reread(), expected);
}

TEST_F(TabletPageTest, AReloadGoesOnAtTheFirstUnansweredItem)
{
    ASSERT_NO_FATAL_FAILURE(OpenAtTheFirstItem());
    std::vector<TItemPos> given;
    AnswerByTapping(given, 0, 4);
    // A step back before the reload is forgotten by it.
    Tap(QStringLiteral("#back"));
    WaitForPage([](const TPageView& view) { return view.Shows({1, 2, 1}) && view.Settled(); }, "the item before");

    const QByteArray before = FileBytes();
    Reload();
    const TPageView reloaded = WaitForPage(
        [](const TPageView& view) { return view.Shows({1, 2, 2}) && view.Settled() && view.Status.isEmpty(); },
        "the fifth item after the reload");
    EXPECT_EQ(reloaded.Progress, Progress(4));
    EXPECT_EQ(reloaded.Marked, -1);
    EXPECT_EQ(FileBytes(), before);

    AnswerByTapping(given, 4, 6);
}

TEST_F(TabletPageTest, OfflineThePageSaysItReconnectsAndOnlineItGoesOn)
{
    ASSERT_NO_FATAL_FAILURE(OpenAtTheFirstItem());
    std::vector<TItemPos> given;
    AnswerByTapping(given, 0, 3);

    const QByteArray before = FileBytes();
    const TItemPos fourth{1, 2, 1};
    SetOnline(false);
    Tap(AnswerButton(PatternOf(fourth)));
    const TPageView offline = WaitForPage(
        [](const TPageView& view) { return view.Status == Reconnecting && view.Settled(); }, "that it reconnects");
    EXPECT_TRUE(offline.Shows(fourth)) << offline;
    EXPECT_EQ(offline.Marked, -1);
    EXPECT_EQ(FileBytes(), before);

    SetOnline(true);
    WaitForPage([&](const TPageView& view) { return view.Status.isEmpty() && view.Shows(fourth) && view.Settled(); },
                "the same item again, connected");
    EXPECT_EQ(FileBytes(), before);
    AnswerByTapping(given, 3, 5);
}

// The trust of the HTTPS test is the installed authority's: a server whose
// certificate another authority signed is refused by the browser.
TEST_F(TabletPageTest, ACertificateOfAnotherAuthorityIsRefused)
{
    QTemporaryDir otherFolder;
    ServerOptions.Tls = TCertificateAuthority::InFolder(otherFolder.path()).ServerConfiguration(ServerOptions.Address);
    StartServer();
    EXPECT_TRUE(OpenPairingAddress().contains(QStringLiteral("ERR_CERT"))) << "the page opened";
    EXPECT_FALSE(Server->IsPaired());
}

}  // namespace
