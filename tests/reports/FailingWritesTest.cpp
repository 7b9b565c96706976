// The report page and its pictures made to fail: our German message names the
// file, the page written before stays whole, nothing is left behind; and the
// names from the case cannot steer where the report directory goes.

#include "reports/ReportClass.h"

#include "settings/OptionsClass.h"
#include "settings/tools.h"
#include "support/FailingWrites.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// A fixed clock makes the directory names predictable: 2024-03-07 appears in them as 240307.
const QDateTime ReportMoment(QDate(2024, 3, 7), QTime(14, 5, 9));
// The size limit TFailingWrite uses for the FileSizeLimit cases. The page with its second line and
// the picture must both exceed it for those cases to fail.
constexpr long long TinyFileSize = 16;

tpPersData Person()
{
    tpPersData person;
    person.LastName = QStringLiteral("Muster");
    person.FirstName = QStringLiteral("Eva");
    // The base name beispiel of this file name appears in every report directory name below.
    person.FileName = QStringLiteral("beispiel.itm");
    return person;
}

// A 4×3 solid picture; its content does not matter, only that a picture file has to be written.
QImage Picture()
{
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    return picture;
}

enum class TAddition { Line, Image };

struct TReportFailure {
    const char* Name;
    TAddition Addition;
    TWriteFailure Failure;
};

// Each test gets its own report under a reports directory in a temporary folder, started for
// Person with the fixed clock.
class FailingReportWrites : public ::testing::TestWithParam<TReportFailure> {
protected:
    TTempDataDir Dir;
    TOptionsClass Options;
    std::unique_ptr<TReportClass> Report;

    FailingReportWrites()
    {
        Options.ReportDir = Dir.File(QStringLiteral("reports")) + QDir::separator();
        Report = std::make_unique<TReportClass>(Options);
        Report->SetClock([] { return ReportMoment; });
        Report->ResetReport(Person());
    }
};

TEST_P(FailingReportWrites, FailureIsReportedAndThePageStaysWhole)
{
    const TReportFailure& param = GetParam();
    QString target;
    // The reports directory path is moved below a plain file, so no directory can be made. The
    // message must then name blocker rather than a page or picture file.
    if (param.Failure == TWriteFailure::ParentIsFile) {
        // The reports directory cannot be made: nothing was written before.
        Options.ReportDir = TFailingWrite::BlockedDirectory(Dir.Path());
        target = QStringLiteral("blocker");
    } else {
        // The first line creates the page on disk before the failure is set up. The failing
        // addition is then the second write, and the snapshot holds a complete first page.
        Report->AddLine(QStringLiteral("   <p>erste Zeile</p>"));
        target = param.Addition == TAddition::Line ? QStringLiteral("index.html") : QStringLiteral("grf_1.bmp");
    }
    // Read after the first line, because TFailingWrite needs the directory the report actually
    // writes into.
    const QString reportDir = Report->GetCurrentReportDir();

    TFailingWrite failing(param.Failure, reportDir, target, TinyFileSize);
    // Running as a privileged user, or on a file system without these controls, may let writes
    // through. The case is skipped rather than reported as a pass.
    if (!failing.Effective())
        GTEST_SKIP() << "neither permission bits nor the immutable attribute stop writes here";

    const TDirSnapshot before = SnapshotDir(Dir.Path());
    // Run performs the addition under the chosen failure and returns the message it produced.
    const QString message = failing.Run([&] {
        if (param.Addition == TAddition::Line)
            Report->AddLine(QStringLiteral("   <p>zweite Zeile</p>"));
        else
            Report->AddGridImage(Picture());
    });

    // Either verb is accepted: a failed directory creation and a failed file write are worded
    // differently.
    static const QRegularExpression german(QStringLiteral("kann nicht (geschrieben|erstellt) werden"));
    EXPECT_TRUE(message.contains(german)) << message.toStdString();
    EXPECT_TRUE(message.contains(target)) << message.toStdString();
    // The page of the first addition is still there byte for byte; a picture
    // that failed leaves no file and no line pointing at it.
    EXPECT_EQ(SnapshotDir(Dir.Path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    PageAndPictures, FailingReportWrites,
    ::testing::Values(TReportFailure{"PageOverSizeLimit", TAddition::Line, TWriteFailure::FileSizeLimit},
                      TReportFailure{"PageInReadOnlyDirectory", TAddition::Line, TWriteFailure::ReadOnlyDirectory},
                      TReportFailure{"PageBelowPlainFile", TAddition::Line, TWriteFailure::ParentIsFile},
                      TReportFailure{"PictureOverSizeLimit", TAddition::Image, TWriteFailure::FileSizeLimit},
                      TReportFailure{"PictureNameIsDirectory", TAddition::Image, TWriteFailure::TargetIsDirectory},
                      TReportFailure{"PictureInReadOnlyDirectory", TAddition::Image, TWriteFailure::ReadOnlyDirectory},
                      TReportFailure{"PictureBelowPlainFile", TAddition::Image, TWriteFailure::ParentIsFile}),
    [](const ::testing::TestParamInfo<TReportFailure>& info) { return std::string(info.param.Name); });

// After a failed addition the report goes on: the next one writes the page
// with every line kept, into the same directory.
TEST_F(FailingReportWrites, NextAdditionAfterAFailureWritesTheWholePage)
{
    // The failed second line is kept in the report's lines. The third addition rewrites the whole
    // page with all three lines, CRLF-separated, followed by the MERLA_POS marker.
    Report->AddLine(QStringLiteral("   <p>eins</p>"));
    const QString reportDir = Report->GetCurrentReportDir();
    TFailingWrite failing(TWriteFailure::FileSizeLimit, reportDir, QStringLiteral("index.html"), TinyFileSize);
    EXPECT_NE(failing.Run([&] { Report->AddLine(QStringLiteral("   <p>zwei</p>")); }), QString());
    Report->AddLine(QStringLiteral("   <p>drei</p>"));
    EXPECT_EQ(Report->GetCurrentReportDir(), reportDir);
    QFile page(reportDir + QStringLiteral("index.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QByteArray bytes = page.readAll();
    EXPECT_TRUE(bytes.contains("<p>eins</p>\r\n   <p>zwei</p>\r\n   <p>drei</p>\r\n<!--MERLA_POS-->"));
}

// --- the directory name ---------------------------------------------------------

TEST(ReportDirName, CharactersThatCannotStandInAFileNameBecomeUnderscores)
{
    // Characters that cannot appear in a file name become underscores: slashes, backslashes, the
    // colon and *?"<>|, tab, newline and the character after tilde. Dots, hyphens, spaces and
    // non-ASCII letters stay. Example: "C:" plus six forbidden characters gives C, then 1 + 1 + 6
    // + 1 = 9 underscores before beispiel, counting both field separators.
    struct {
        const char* LastName;
        const char* FirstName;
        const char* Expected;
    } const cases[] = {
        {"Muster", "Eva", "report_Muster_Eva_beispiel_240307_1"},
        {"Meier/Schulze", "Eva", "report_Meier_Schulze_Eva_beispiel_240307_1"},
        {"..\\..\\x", "Eva", "report_.._.._x_Eva_beispiel_240307_1"},
        {"C:", "*?\"<>|", "report_C_________beispiel_240307_1"},
        {"Tab\tEnde\n", "\x7f", "report_Tab_Ende____beispiel_240307_1"},
        {"Müller-Lüdenscheidt", "Zoë Ann", "report_Müller-Lüdenscheidt_Zoë Ann_beispiel_240307_1"},
    };
    TTempDataDir dir;
    TOptionsClass options;
    options.ReportDir = dir.File(QStringLiteral("reports")) + QDir::separator();
    for (const auto& c : cases) {
        TReportClass report(options);
        report.SetClock([] { return ReportMoment; });
        tpPersData person = Person();
        person.LastName = QString::fromUtf8(c.LastName);
        person.FirstName = QString::fromUtf8(c.FirstName);
        report.ResetReport(person);
        // MakeReportDirName returns the full path under ReportDir, ending in a separator.
        const QString expected = options.ReportDir + QString::fromUtf8(c.Expected) + QDir::separator();
        EXPECT_EQ(report.MakeReportDirName(), expected) << c.LastName;
    }

    // The report lands directly inside the reports directory.
    TReportClass report(options);
    report.SetClock([] { return ReportMoment; });
    tpPersData person = Person();
    person.LastName = QStringLiteral("../../weg");
    report.ResetReport(person);
    report.AddLine(QStringLiteral("x"));
    EXPECT_EQ(QDir(options.ReportDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("report_.._.._weg_Eva_beispiel_240307_1")});
    EXPECT_FALSE(QFileInfo::exists(dir.File(QStringLiteral("weg_Eva_beispiel_240307_1"))));
}

}  // namespace
