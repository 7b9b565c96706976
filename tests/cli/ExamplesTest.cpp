// The demonstration data directory examples/: it is exactly what its
// generator writes, and every evaluation, every pre/post function and the
// batch report work on it.

#include "cli/CliTestSupport.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QImage>

namespace {

// The examples folder lies two levels above the fixture directory; cleanPath folds the "../.." so
// the path can be compared and joined as plain text.
QString ExamplesDir() { return QDir::cleanPath(QStringLiteral(MERLA_FIXTURE_DIR "/../../examples")); }

// An unreadable or missing file gives an empty array, so comparing two such files passes and only
// the file-list check catches a missing one.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ExamplesTest : public CliTest {
protected:
    // The base constructor has already copied the "cli" fixture into the data directory; those
    // files are removed first so that only the example files are present. Only top-level files are
    // copied, so subfolders of examples/ do not reach the data directory.
    ExamplesTest()
    {
        // The examples instead of the small fixture directory.
        QDir data(DataDir());
        for (const QString& name : data.entryList(QDir::Files))
            data.remove(name);
        const QDir examples(ExamplesDir());
        for (const QString& name : examples.entryList(QDir::Files))
            EXPECT_TRUE(QFile::copy(examples.filePath(name), DataFile(name))) << name.toStdString();
    }

    // Arguments come out as "evaluate --case <case> [--compare-files <list>] [--pre] --run <r1>
    // --run <r2> ..." and Run then appends "--data-dir". Each run is passed unchanged, so an
    // evaluation that needs a file is written "number:file".
    TCliRun Evaluate(const QString& caseFile, QStringList runs, const QString& compareFiles = QString(),
                     bool pre = false) const
    {
        QStringList arguments = {QStringLiteral("evaluate"), QStringLiteral("--case"), caseFile};
        if (!compareFiles.isEmpty())
            arguments << QStringLiteral("--compare-files") << compareFiles;
        if (pre)
            arguments << QStringLiteral("--pre");
        for (const QString& run : runs)
            arguments << QStringLiteral("--run") << run;
        return Run(arguments);
    }

    // Lists the report folders written so far; no "reports" folder at all gives an empty list,
    // which is what the failure tests expect.
    QStringList ReportDirs() const
    {
        return QDir(DataFile(QStringLiteral("reports"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    }
};

TEST_F(ExamplesTest, TheCommittedDirectoryIsWhatTheGeneratorWrites)
{
    // The generator writes into a fresh folder inside the temporary parent, so the committed
    // folder is never touched.
    const QString fresh = Parent.path() + QStringLiteral("/neu");
    QProcess generator;
    generator.start(QStringLiteral(MERLA_MAKE_EXAMPLES_PATH), {fresh});
    ASSERT_TRUE(generator.waitForFinished(60000));
    ASSERT_EQ(generator.exitCode(), 0) << generator.readAllStandardError().toStdString();

    QStringList generated = QDir(fresh).entryList(QDir::Files, QDir::Name);
    QStringList committed = QDir(ExamplesDir()).entryList(QDir::Files, QDir::Name);
    // README.md is written by hand and is not among the generator's files, so it is left out of
    // the comparison.
    committed.removeAll(QStringLiteral("README.md"));
    EXPECT_EQ(generated.join(' ').toStdString(), committed.join(' ').toStdString());
    // Byte-for-byte equality per file: any change to the generator's output fails until the
    // committed folder is rewritten.
    for (const QString& name : generated)
        EXPECT_TRUE(ReadAll(fresh + QLatin1Char('/') + name) == ReadAll(ExamplesDir() + QLatin1Char('/') + name))
            << name.toStdString() << " differs: run build/make-examples examples";

    // Every comparison file says in its description that it is invented.
    for (const QString& name : generated) {
        // Case files and the DLL have no descriptive first line to check.
        if (name.endsWith(QLatin1String(".itm")) || name == QLatin1String("optio.dll"))
            continue;
        // The description is the text before the first carriage return, converted from the OEM
        // code page before it is searched.
        const QString header = OemToAnsi(ReadAll(fresh + QLatin1Char('/') + name).split('\r').first());
        EXPECT_TRUE(header.contains(QStringLiteral("erfunden, nur zur Demonstration"))) << name.toStdString();
    }
    EXPECT_TRUE(ReadAll(ExamplesDir() + QStringLiteral("/README.md")).contains("nicht für die klinische"));
}

TEST_F(ExamplesTest, EveryCaseReadsWithoutError)
{
    // Every case in the data directory must load with an empty "errors" array.
    for (const QString& name : QDir(DataDir()).entryList({QStringLiteral("*.itm")}, QDir::Files)) {
        const TCliRun run = Run({QStringLiteral("case"), QStringLiteral("show"), name});
        EXPECT_CLI_OK(run);
        EXPECT_TRUE(run.Json().value(QStringLiteral("errors")).toArray().isEmpty()) << name.toStdString();
    }
}

TEST_F(ExamplesTest, EveryEvaluationRuns)
{
    // Evaluations that read a comparison file get it after a colon; the others run with the number
    // alone.
    const std::map<int, QString> files = {{1, QStringLiteral("tw_demo.mea")},
                                          {4, QStringLiteral("sw_demo.mea")},
                                          {8, QStringLiteral("tw_demo.mea")},
                                          {11, QStringLiteral("ic_demo.mea")},
                                          {12, QStringLiteral("demo.kla")}};
    // All fifteen evaluations 0 to 14 are tried. For n = 4 the run is "4:sw_demo.mea", for n = 5
    // just "5".
    for (int n = 0; n <= 14; ++n) {
        const auto file = files.find(n);
        const QString run = QString::number(n) + (file == files.end() ? QString() : QLatin1Char(':') + file->second);
        const TCliRun result = Evaluate(QStringLiteral("001mpre.itm"), {run});
        EXPECT_CLI_OK(result);
        // Only the first result is checked, since exactly one run is passed.
        const QJsonArray matrix =
            result.Json().value(QStringLiteral("results")).toArray().first().toObject().value("matrix").toArray();
        // A comparison file that did not fit would leave the cells empty.
        bool computed = false;
        // The evaluation counts as computed once any cell differs from both 56789 and 0.
        for (const QJsonValue& row : matrix)
            for (const QJsonValue& cell : row.toArray())
                computed = computed || (cell.toDouble() != 56789 && cell.toDouble() != 0);
        EXPECT_TRUE(computed) << n;
    }
}

TEST_F(ExamplesTest, EveryPrePostFunctionRunsForEveryComparableMethod)
{
    // The five comparable methods; their letters come in the same order from "tksig".
    for (const int method : {0, 2, 3, 9, 13}) {
        // The method's position in the list picks its letter: method 9 has index 3 and so the
        // letter 'i', giving norm files such as "id_demo.mea" and "ir_demo.mea".
        const QString p = QString(QStringLiteral("tksig").at(QList<int>{0, 2, 3, 9, 13}.indexOf(method)));
        // The difference run is 100 plus the method, e.g. "103:001mpost.itm" for method 3.
        const QString differences = QString::number(100 + method) + QStringLiteral(":001mpost.itm");
        const QString norms = p + QStringLiteral("d_demo.mea");
        // Run 150 comes before 151 and 152, which use the difference norms; the failure test shows
        // that 152 without an earlier 150 is refused.
        QStringList correction = {differences, QStringLiteral("150"), QStringLiteral("151:") + norms,
                                  QStringLiteral("152:") + norms};
        // Only method 0 also gets run 153 and a further run 7.
        if (method == 0)
            correction << QStringLiteral("153") << QStringLiteral("7");
        // Run 157 is added for every method except 9.
        if (method != 9)
            correction << QStringLiteral("157:") + norms;
        const TCliRun first = Evaluate(QStringLiteral("001mpre.itm"), correction,
                                       QStringLiteral("001mpost.itm,%1r_demo.mea,%1o_demo.mea,%1r_demo.cor").arg(p));
        EXPECT_CLI_OK(first);
        // One result per run is expected, so a step that silently produced nothing would fail
        // here.
        EXPECT_EQ(first.Json().value(QStringLiteral("results")).toArray().size(), correction.size()) << method;

        // The reverse direction: the post case with --pre against the pre case, with the
        // difference run followed by 155 and 156, three results in all.
        const TCliRun steyer = Evaluate(QStringLiteral("001mpost.itm"),
                                        {QString::number(100 + method) + QStringLiteral(":001mpre.itm"),
                                         QStringLiteral("155"), QStringLiteral("156")},
                                        QStringLiteral("001mpre.itm,%1r_demo.mea,%1r_demo.cor").arg(p), true);
        EXPECT_CLI_OK(steyer);
        EXPECT_EQ(steyer.Json().value(QStringLiteral("results")).toArray().size(), 3) << method;
    }
}

TEST_F(ExamplesTest, ReportHoldsTablesChartPicturesAndCriteria)
{
    const TCliRun run =
        Run({QStringLiteral("report"), QStringLiteral("--case"), QStringLiteral("001mpre.itm"), QStringLiteral("--run"),
             QStringLiteral("0"), QStringLiteral("--run"), QStringLiteral("1:tw_demo.mea"), QStringLiteral("--run"),
             QStringLiteral("9"), QStringLiteral("--compare-files"),
             QStringLiteral("001mpost.itm,tr_demo.mea,to_demo.mea,tr_demo.cor"), QStringLiteral("--run"),
             QStringLiteral("100:001mpost.itm"), QStringLiteral("--run"), QStringLiteral("150"),
             QStringLiteral("--chart"), QStringLiteral("situationen")});
    EXPECT_CLI_OK(run);
    const QJsonObject document = run.Json();
    const QString folder = document.value(QStringLiteral("report")).toString();
    // The folder must lie under the data directory's "reports" folder, and it must be the only
    // report written by this run.
    EXPECT_TRUE(folder.startsWith(DataFile(QStringLiteral("reports/report_Beispiel_J")))) << folder.toStdString();
    EXPECT_EQ(ReportDirs().size(), 1);
    const QString page = document.value(QStringLiteral("page")).toString();
    // The page path is the report folder followed by the file name, so the folder string ends with
    // a separator.
    EXPECT_EQ(page, folder + QStringLiteral("index.html"));
    const QString html = QString::fromLatin1(ReadAll(page));
    // Four charts (the intercorrelations are a square table without one).
    const QJsonArray pictures = document.value(QStringLiteral("pictures")).toArray();
    // Pictures are numbered grf_1.bmp, grf_2.bmp, ... in the order listed, and the page must refer
    // to each one.
    ASSERT_EQ(pictures.size(), 4);
    for (int i = 0; i < pictures.size(); ++i) {
        const QString name = QStringLiteral("grf_%1.bmp").arg(i + 1);
        EXPECT_EQ(pictures[i].toString(), name);
        EXPECT_TRUE(html.contains(name)) << name.toStdString();
        const QImage picture(folder + name);
        ASSERT_FALSE(picture.isNull()) << name.toStdString();
        EXPECT_GT(picture.width(), 200);
        // The bars: some red or blue pixels besides the grid's colours.
        bool coloured = false;
        // Every second pixel in each direction is enough to find a bar; the loops stop at the
        // first pixel with saturation above 120.
        for (int y = 0; y < picture.height() && !coloured; y += 2)
            for (int x = 0; x < picture.width() && !coloured; x += 2) {
                const QColor c = picture.pixelColor(x, y);
                coloured = c.saturation() > 120;
            }
        EXPECT_TRUE(coloured) << name.toStdString();
    }
    // Tables, criteria and the pre/post steps, in the order run.
    const QJsonArray contents = document.value(QStringLiteral("contents")).toArray();
    QStringList entries;
    for (const QJsonValue& entry : contents)
        entries << entry.toString();
    // The first entry must be the results table of run 0, the first run given.
    EXPECT_TRUE(entries.first().startsWith(QStringLiteral("Ergebnisse : Testergebnisse")))
        << entries.join('\n').toStdString();
    EXPECT_TRUE(entries.join('\n').contains(QStringLiteral("Kriterien : "))) << entries.join('\n').toStdString();
    EXPECT_TRUE(entries.join('\n').contains(QStringLiteral("Grafik : Testergebnisse/Summe der Dimensionen; Bereich: ")))
        << entries.join('\n').toStdString();
    EXPECT_TRUE(entries.join('\n').contains(QStringLiteral("Ergebnisse : Residualkorrektur nach Cronbach & Furby der "
                                                           "Differenzen zu ")))
        << entries.join('\n').toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral(" - Außenkriterium</h3>")));
}

TEST_F(ExamplesTest, EveryCaseGetsItsOwnReport)
{
    // What the shell loop of the documentation does.
    const QStringList cases = QDir(DataDir()).entryList({QStringLiteral("*.itm")}, QDir::Files, QDir::Name);
    QStringList pages;
    for (const QString& name : cases) {
        // The same three runs for every case, as the documented loop would pass them.
        const TCliRun run = Run({QStringLiteral("report"), QStringLiteral("--case"), name, QStringLiteral("--run"),
                                 QStringLiteral("0"), QStringLiteral("--run"), QStringLiteral("1:tw_demo.mea"),
                                 QStringLiteral("--run"), QStringLiteral("3")});
        EXPECT_CLI_OK(run);
        const QString page = run.Json().value(QStringLiteral("page")).toString();
        EXPECT_TRUE(QFileInfo(page).isFile()) << page.toStdString();
        // The page path carries the case name without its ".itm" ending, e.g. "001mpre" for
        // "001mpre.itm".
        EXPECT_TRUE(page.contains(name.chopped(4))) << page.toStdString();
        pages << page;
    }
    // One folder per case and no page shared by two cases, so no report overwrites another.
    EXPECT_EQ(ReportDirs().size(), cases.size());
    pages.removeDuplicates();
    EXPECT_EQ(pages.size(), cases.size());
}

TEST_F(ExamplesTest, AFailingStepLeavesNoReportBehind)
{
    // Run 152 follows the difference run without an earlier 150, so it fails with the message
    // below; the report must then be gone although runs 0 and 100 succeeded.
    const TCliRun run =
        Run({QStringLiteral("report"), QStringLiteral("--case"), QStringLiteral("001mpre.itm"), QStringLiteral("--run"),
             QStringLiteral("0"), QStringLiteral("--run"), QStringLiteral("100:001mpost.itm"), QStringLiteral("--run"),
             QStringLiteral("152:td_demo.mea")});
    EXPECT_CLI_FAILS(run, QStringLiteral("Bitte führen Sie zuerst die Residualkorrektur durch!"));
    EXPECT_TRUE(ReportDirs().isEmpty()) << ReportDirs().join(' ').toStdString();

    // A comparison file that does not exist is also a failure with exit 1, and the message must
    // name the file.
    const TCliRun missing = Run({QStringLiteral("report"), QStringLiteral("--case"), QStringLiteral("001mpre.itm"),
                                 QStringLiteral("--run"), QStringLiteral("1:gibtsnicht.mea")});
    EXPECT_EQ(missing.ExitCode, 1) << missing;
    EXPECT_TRUE(missing.Message().contains(QStringLiteral("gibtsnicht.mea"))) << missing;
    EXPECT_TRUE(ReportDirs().isEmpty());

    // An unknown chart name is a usage error and must exit with 2, not 1.
    const TCliRun usage =
        Run({QStringLiteral("report"), QStringLiteral("--case"), QStringLiteral("001mpre.itm"), QStringLiteral("--run"),
             QStringLiteral("0"), QStringLiteral("--chart"), QStringLiteral("torte")});
    EXPECT_EQ(usage.ExitCode, 2) << usage;
}

TEST_F(ExamplesTest, WithoutChartsTheReportHasNoPictures)
{
    // With the chart setting "keine", the "pictures" array is empty and the page refers to no grf_
    // file.
    const TCliRun run =
        Run({QStringLiteral("report"), QStringLiteral("--case"), QStringLiteral("002wpre.itm"), QStringLiteral("--run"),
             QStringLiteral("3"), QStringLiteral("--chart"), QStringLiteral("keine")});
    EXPECT_CLI_OK(run);
    EXPECT_TRUE(run.Json().value(QStringLiteral("pictures")).toArray().isEmpty());
    const QString page = run.Json().value(QStringLiteral("page")).toString();
    EXPECT_TRUE(QFileInfo(page).isFile());
    EXPECT_FALSE(ReadAll(page).contains("grf_"));
}

}  // namespace
