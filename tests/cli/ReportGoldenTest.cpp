// merla-cli report against reports written before: the page, the log and
// every picture of a few reports over a small data directory of our own
// (tests/fixtures/report) must come out as the references in its golden/
// folder. The pictures are kept as PNG; a report's BMP must hold the same
// pixels and be the very file that picture gives when saved as BMP.

#include "CliTestSupport.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>

namespace {

// Name selects the reference folder and the test's name; Arguments follow "report" on the command
// line.
struct TGoldenReport {
    const char* Name;
    QStringList Arguments;
};

// Five reports over the two cases of the "report" fixture, varying the chart settings, --pre and
// the pre/post steps.
const TGoldenReport GoldenReports[] = {
    {"dimensionen",
     {"--case", "031wpre.itm", "--run", "0", "--run", "1:tw_ref.mea", "--run", "2", "--run", "3", "--run", "5",
      "--run", "6", "--run", "8:tw_ref.mea", "--run", "9", "--run", "13", "--run", "14"}},
    {"situationen-relativ",
     {"--case", "031wpre.itm", "--chart", "situationen,relativ", "--compare-files",
      "031wpost.itm,tr_ref.mea,to_ref.mea,tr_ref.cor", "--run", "0", "--run", "100:031wpost.itm", "--run", "150",
      "--run", "151:td_ref.mea", "--run", "152:td_ref.mea", "--run", "153", "--run", "157:td_ref.mea"}},
    {"keine",
     {"--case", "031wpost.itm", "--pre", "--chart", "keine", "--compare-files", "031wpre.itm,tr_ref.mea,tr_ref.cor",
      "--run", "3", "--run", "100:031wpre.itm", "--run", "155", "--run", "156", "--run", "8:tw_ref.mea"}},
    {"situationen",
     {"--case", "031wpost.itm", "--chart", "situationen", "--run", "1:tw_ref.mea", "--run", "7", "--run", "13",
      "--run", "103:031wpre.itm"}},
    {"dimensionen-relativ",
     {"--case", "031wpre.itm", "--chart", "dimensionen,relativ", "--run", "1:tw_ref.mea", "--run", "2", "--run",
      "102:031wpost.itm", "--run", "113:031wpost.itm"}},
};

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The page without the moment it was written.
QByteArray WithoutDate(QByteArray page)
{
    // Everything between "Merla Report vom " and "</h1>" is dropped, so only the writing moment
    // may differ. The Latin-1 round trip maps each byte to one character and back, leaving all
    // other bytes unchanged.
    static const QRegularExpression written(QStringLiteral("Merla Report vom [^<]*</h1>"));
    return QString::fromLatin1(page).replace(written, QStringLiteral("Merla Report vom </h1>")).toLatin1();
}

// Encodes the picture as BMP in memory, so the bytes Qt writes can be compared with the report's
// file.
QByteArray BmpOf(const QImage& picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "BMP");
    return bytes;
}

class ReportGoldenTest : public CliTest, public ::testing::WithParamInterface<TGoldenReport> {
protected:
    // The data directory starts as a copy of the "report" fixture instead of "cli".
    ReportGoldenTest() : CliTest(QStringLiteral("report")) {}

    // Hides the base class's Golden: names resolve inside the folder of the current report, and an
    // empty name gives that folder itself.
    static QString Golden(const QString& name)
    {
        return FixturePath(QStringLiteral("report/golden/%1/%2").arg(QLatin1String(GetParam().Name), name));
    }
};

TEST_P(ReportGoldenTest, WritesTheReportAsBefore)
{
    // The parameter's arguments follow the "report" command; Run then appends the data directory.
    const TCliRun run = Run(QStringList{QStringLiteral("report")} + GetParam().Arguments);
    EXPECT_CLI_OK(run);
    const QJsonObject document = run.Json();
    const QString folder = document.value(QStringLiteral("report")).toString();

    EXPECT_EQ(WithoutDate(ReadFile(folder + QStringLiteral("index.html"))),
              WithoutDate(ReadFile(Golden(QStringLiteral("index.html")))));

    QStringList contents;
    for (const QJsonValue& entry : document.value(QStringLiteral("contents")).toArray())
        contents << entry.toString();
    // The golden contents file holds one entry per line with a final line break, hence the added
    // newline.
    EXPECT_EQ(contents.join(QLatin1Char('\n')) + QLatin1Char('\n'),
              QString::fromUtf8(ReadFile(Golden(QStringLiteral("contents.txt")))));

    // The reference folder decides how many pictures are expected, so adding a PNG there adds a
    // checked picture.
    const QStringList goldenPictures =
        QDir(Golden(QString())).entryList({QStringLiteral("grf_*.png")}, QDir::Files, QDir::Name);
    const QJsonArray pictures = document.value(QStringLiteral("pictures")).toArray();
    ASSERT_EQ(pictures.size(), goldenPictures.size());
    for (int i = 0; i < pictures.size(); ++i) {
        const QString name = QStringLiteral("grf_%1").arg(i + 1);
        ASSERT_EQ(pictures[i].toString(), name + QStringLiteral(".bmp"));
        QImageReader reader(folder + name + QStringLiteral(".bmp"));
        // The file must decode as BMP whatever its content.
        EXPECT_EQ(reader.format(), QByteArray("bmp")) << name.toStdString();
        // Both images are brought to RGB32 so that only the pixels are compared, not the stored
        // image format.
        const QImage picture = reader.read().convertToFormat(QImage::Format_RGB32);
        const QImage golden = QImage(Golden(name + QStringLiteral(".png"))).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(golden.isNull()) << name.toStdString();
        EXPECT_EQ(picture, golden) << GetParam().Name << " " << name.toStdString();
        // Beyond equal pixels, the file must match byte for byte what the reference gives when Qt
        // saves it as BMP.
        EXPECT_TRUE(ReadFile(folder + name + QStringLiteral(".bmp")) == BmpOf(golden)) << name.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Reports, ReportGoldenTest, ::testing::ValuesIn(GoldenReports),
                         [](const ::testing::TestParamInfo<TGoldenReport>& info) {
                             // Hyphens are removed because googletest allows only letters, digits
                             // and underscores in parameter names.
                             return QString::fromLatin1(info.param.Name).remove(QLatin1Char('-')).toStdString();
                         });

}  // namespace
