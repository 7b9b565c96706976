// Reports as a reader sees them: pages that merla-cli wrote are opened in
// headless Chromium. The page itself, opened as a reader opens it, is dumped
// as Chromium parsed it: its text shows how the bytes were decoded and which
// elements the markup made. Its pictures are looked at by a small check page
// that loads the report in a frame (file pages may look into each other with
// --allow-file-access-from-files) and writes its findings into its own DOM.

#include "cli/CliTestSupport.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

const char* CheckPage = R"(<!DOCTYPE html>
<html><head><title>check</title></head><body><pre id="result">pending</pre>
<iframe id="report" src="REPORT" width="1400" height="1000"></iframe>
<script>
document.getElementById('report').onload = function () {
  var out = {};
  try {
    var d = this.contentDocument;
    out.charset = d.characterSet;
    out.text = d.body.innerText;
    out.elements = [];
    var all = d.body.getElementsByTagName('*');
    for (var i = 0; i < all.length; i++) out.elements.push(all[i].tagName.toLowerCase());
    out.images = [];
    for (var k = 0; k < d.images.length; k++) {
      var im = d.images[k];
      var info = {src: im.getAttribute('src'), complete: im.complete, width: im.naturalWidth,
                  height: im.naturalHeight, colours: 0};
      try {
        var c = document.createElement('canvas');
        c.width = im.naturalWidth; c.height = im.naturalHeight;
        var g = c.getContext('2d');
        g.drawImage(im, 0, 0);
        var px = g.getImageData(0, 0, c.width, c.height).data, seen = {};
        for (var p = 0; p < px.length; p += 4) seen[px[p] + ',' + px[p + 1] + ',' + px[p + 2]] = 1;
        info.colours = Object.keys(seen).length;
      } catch (e) { info.error = String(e); }
      out.images.push(info);
    }
  } catch (e) { out.error = String(e); }
  document.getElementById('result').textContent = JSON.stringify(out);
};
</script></body></html>
)";

class BrowserTest : public CliTest {
protected:
    QString Browser;

    void SetUp() override
    {
        for (const char* name : {"chromium", "chromium-browser", "google-chrome"}) {
            Browser = QStandardPaths::findExecutable(QString::fromLatin1(name));
            if (!Browser.isEmpty())
                break;
        }
        if (Browser.isEmpty())
            GTEST_SKIP() << "Chromium is not installed (scripts/setup-deps.sh installs it)";
    }

    // A fresh demonstration directory; with escapes, the variant whose names
    // and labels hold umlauts, "&" and "<".
    void MakeExamples(bool escapes)
    {
        QDir data(DataDir());
        for (const QString& name : data.entryList(QDir::Files))
            data.remove(name);
        QProcess generator;
        QStringList arguments = {DataDir()};
        if (escapes)
            arguments << QStringLiteral("--escapes");
        generator.start(QStringLiteral(MERLA_MAKE_EXAMPLES_PATH), arguments);
        ASSERT_TRUE(generator.waitForFinished(60000));
        ASSERT_EQ(generator.exitCode(), 0) << generator.readAllStandardError().toStdString();
    }

    QString WriteReport(const QStringList& arguments)
    {
        const TCliRun run = Run(QStringList{QStringLiteral("report")} + arguments);
        EXPECT_CLI_OK(run);
        return run.Json().value(QStringLiteral("page")).toString();
    }

    QStringList BrowserArguments() const
    {
        return {QStringLiteral("--headless"),
                QStringLiteral("--no-sandbox"),
                QStringLiteral("--disable-gpu"),
                QStringLiteral("--no-first-run"),
                QStringLiteral("--disable-background-networking"),
                QStringLiteral("--disable-component-update"),
                QStringLiteral("--disable-sync"),
                QStringLiteral("--user-data-dir=") + Parent.path() + QStringLiteral("/chromium"),
                QStringLiteral("--allow-file-access-from-files"),
                QStringLiteral("--virtual-time-budget=10000")};
    }

    // The DOM of a page after loading, serialised by Chromium (UTF-8).
    QString DumpDom(const QString& page)
    {
        QProcess browser;
        browser.start(Browser, BrowserArguments()
                                   << QStringLiteral("--dump-dom") << QUrl::fromLocalFile(page).toString());
        if (!browser.waitForFinished(40000)) {
            browser.kill();
            browser.waitForFinished();
            ADD_FAILURE() << "Chromium did not finish";
            return {};
        }
        const QString dom = QString::fromUtf8(browser.readAllStandardOutput());
        EXPECT_TRUE(dom.contains(QLatin1String("</html>"))) << browser.readAllStandardError().toStdString();
        return dom;
    }

    // What the check page found about the pictures of the report.
    QJsonObject Pictures(const QString& page)
    {
        const QString check = Parent.path() + QStringLiteral("/check.html");
        QFile file(check);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(CheckPage).replace("REPORT", QUrl::fromLocalFile(page).toEncoded()));
        file.close();
        const QString dom = DumpDom(check);
        const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("<pre id=\"result\">(.*)</pre>"),
                                                                 QRegularExpression::DotMatchesEverythingOption)
                                                  .match(dom);
        EXPECT_TRUE(match.hasMatch()) << dom.toStdString();
        // The DOM dump escapes the text of the element.
        QString json = match.captured(1);
        json.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&nbsp;"), QStringLiteral("\u00a0"))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        QJsonParseError error;
        const QJsonObject result = QJsonDocument::fromJson(json.toUtf8(), &error).object();
        EXPECT_EQ(error.error, QJsonParseError::NoError) << json.toStdString();
        EXPECT_FALSE(result.contains(QStringLiteral("error"))) << json.toStdString();
        return result;
    }

    // A text as the serialised DOM holds it when it is text, not markup.
    static QString AsText(const QString& typed)
    {
        QString text = typed;
        return text.replace(QLatin1Char('&'), QLatin1String("&amp;"))
            .replace(QLatin1Char('<'), QLatin1String("&lt;"))
            .replace(QLatin1Char('>'), QLatin1String("&gt;"));
    }

    static void ExpectPicturesShown(const QJsonObject& seen, int count)
    {
        const QJsonArray images = seen.value(QStringLiteral("images")).toArray();
        int pictures = 0;
        for (const QJsonValue& value : images) {
            const QJsonObject image = value.toObject();
            const QString src = image.value(QStringLiteral("src")).toString();
            if (!src.startsWith(QLatin1String("grf_")))
                continue;
            ++pictures;
            EXPECT_TRUE(image.value(QStringLiteral("complete")).toBool()) << src.toStdString();
            EXPECT_GT(image.value(QStringLiteral("width")).toInt(), 100) << src.toStdString();
            EXPECT_GT(image.value(QStringLiteral("height")).toInt(), 50) << src.toStdString();
            // Not blank: the grid lines, texts and bars give many colours.
            EXPECT_GT(image.value(QStringLiteral("colours")).toInt(), 4)
                << src.toStdString() << " " << image.value(QStringLiteral("error")).toString().toStdString();
        }
        EXPECT_EQ(pictures, count);
    }
};

TEST_F(BrowserTest, ResultTableChartAndCriteriaShowInTheBrowser)
{
    MakeExamples(false);
    const QString page = WriteReport({QStringLiteral("--case"), QStringLiteral("001mpre.itm"), QStringLiteral("--run"),
                                      QStringLiteral("0"), QStringLiteral("--run"), QStringLiteral("1:tw_demo.mea")});
    const QString dom = DumpDom(page);
    for (const QString& shown :
         {QStringLiteral("<td>Beispiel</td>"), QStringLiteral("<td>Jürgen</td>"),
          QStringLiteral("Frustration durch Fehleinschätzung"), QStringLiteral("Testergebnisse - Außenkriterium</h3>"),
          AsText(QStringLiteral("T-Werte bzgl. Demo-Normen Rohwerte (erfunden, nur zur "
                                "Demonstration)"))})
        EXPECT_TRUE(dom.contains(shown)) << shown.toStdString() << "\n" << dom.left(3000).toStdString();
    // Nothing was decoded wrongly.
    EXPECT_FALSE(dom.contains(QChar(0xFFFD)));
    EXPECT_FALSE(dom.contains(QStringLiteral("Ã")));
    EXPECT_GE(dom.count(QStringLiteral("<table")), 4);

    const QJsonObject seen = Pictures(page);
    EXPECT_EQ(seen.value(QStringLiteral("charset")).toString(), QStringLiteral("windows-1252"));
    ExpectPicturesShown(seen, 2);
}

TEST_F(BrowserTest, NamesAndLabelsShowAsTypedAndBringNoMarkup)
{
    MakeExamples(true);
    const QString page = WriteReport({QStringLiteral("--case"), QStringLiteral("004wpre.itm"), QStringLiteral("--run"),
                                      QStringLiteral("0"), QStringLiteral("--chart"), QStringLiteral("situationen")});
    const QString dom = DumpDom(page);
    for (const QString& typed : {QStringLiteral("Weiß & <b>Söhne</b>"), QStringLiteral("Jürgen <i>\"Jü\"</i> & Co"),
                                 QStringLiteral("Schule & <Prüfung>"), QStringLiteral("Ängste & <Sorgen>"),
                                 QStringLiteral("<Ä"), QStringLiteral("&ß")})
        EXPECT_TRUE(dom.contains(AsText(typed))) << typed.toStdString() << "\n" << dom.left(4000).toStdString();
    // The page's own markup only: the <b>, <i>, <Prüfung> and <Sorgen> of
    // the names and labels stay text.
    const QString lower = dom.toLower();
    for (const char* tag : {"<b>", "<i>", "<prüfung", "<sorgen", "<ä"})
        EXPECT_FALSE(lower.contains(QString::fromUtf8(tag))) << tag;
    EXPECT_FALSE(dom.contains(QChar(0xFFFD)));

    ExpectPicturesShown(Pictures(page), 1);
}

// The page says it is Windows-1252 (browsers need not guess). The writer's
// header has no such declaration yet; enable this when it has.
TEST_F(BrowserTest, ThePageDeclaresWindows1252)
{
    MakeExamples(false);
    const QString page = WriteReport({QStringLiteral("--case"), QStringLiteral("002wpre.itm"), QStringLiteral("--run"),
                                      QStringLiteral("0"), QStringLiteral("--chart"), QStringLiteral("keine")});
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().toLower().contains("charset=windows-1252"));
}

}  // namespace
