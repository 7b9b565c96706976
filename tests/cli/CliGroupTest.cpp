/*
 * Runs the group commands "export", "norms" and "sample" on the fixture's data directory. Exported
 * CSV is parsed by an independent reader and compared with what "evaluate" step 0 gives for each
 * case. The norm tests check which files are written, that nothing is replaced without --force,
 * and that a call which fails writes nothing. Usage errors must exit with code 2 and print nothing
 * on standard output. The fixture's AddPairs copies case files to form extra pre/post pairs for
 * the pre/post norms.
 */
#include "cli/CliTestSupport.h"

#include "group/CsvReader.h"

#include <QFileInfo>
#include <QStandardPaths>

#include <cmath>

namespace {

// The table as a real CSV reader sees it: Python's csv module when the
// machine has it, the careful reader of the tests otherwise.
QList<QStringList> ReadTable(const QByteArray& bytes, char separator)
{
    // With no python3 on the PATH, the table is parsed by the test's own ReadCsv instead.
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        return ReadCsv(bytes, separator);
    // The script reads stdin as UTF-8 and drops a leading byte-order mark (utf-8-sig). It passes
    // newline='' as the csv module requires, takes the separator from argv[1], and prints the rows
    // as a JSON list of lists.
    QProcess process;
    process.start(python,
                  {QStringLiteral("-c"),
                   QStringLiteral("import csv, io, json, sys\n"
                                  "text = io.TextIOWrapper(sys.stdin.buffer, encoding='utf-8-sig', newline='')\n"
                                  "print(json.dumps(list(csv.reader(text, delimiter=sys.argv[1]))))"),
                   QString(QLatin1Char(separator))});
    // The write channel is closed so that the script sees end of input; otherwise it would wait
    // until the 30-second timeout.
    process.write(bytes);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(30000));
    const QJsonArray rows = QJsonDocument::fromJson(process.readAllStandardOutput()).array();
    QList<QStringList> table;
    for (const QJsonValue& row : rows) {
        QStringList fields;
        for (const QJsonValue& field : row.toArray())
            fields << field.toString();
        table << fields;
    }
    // An empty table means the script failed or printed nothing, so its standard error is shown
    // with the failure.
    EXPECT_FALSE(table.isEmpty()) << process.readAllStandardError().toStdString();
    return table;
}

class CliGroupTest : public CliTest {
protected:
    // A second and third complete pair of measurements beside 007mpre/007mpost.
    void AddPairs()
    {
        // Copies existing case files under new names, giving the pairs 012w and 020w beside 007m,
        // all matched by their pre/post tags.
        WriteData(QStringLiteral("012wpost.itm"), ReadData(QStringLiteral("007mpost.itm")));
        WriteData(QStringLiteral("020wpre.itm"), ReadData(QStringLiteral("007mpost.itm")));
        WriteData(QStringLiteral("020wpost.itm"), ReadData(QStringLiteral("012wpre.itm")));
    }

    QStringList NormFiles() const
    {
        // Lists, sorted by name, the files that the norm names k and pp used here would produce;
        // any leftover means the call wrote something.
        return QDir(DataDir()).entryList({QStringLiteral("*_k.*"), QStringLiteral("*_pp.*")}, QDir::Files, QDir::Name);
    }
};

// One CSV dialect: extra command-line options, the field separator, and the decimal mark expected
// in numbers.
struct TDialectCase {
    const char* Name;
    QStringList Options;
    char Separator;
    char DecimalMark;
};

// Every value of the exported table is the value "Testergebnisse" shows for
// the case; sums spoiled by an unanswered item are empty cells.
TEST_F(CliGroupTest, ExportReadBackMatchesTestResultsOfEveryCase)
{
    // Excel output uses semicolons and decimal commas and starts with a UTF-8 byte-order mark,
    // which the check below requires for ';' only.
    const TDialectCase dialects[] = {{"standard", {}, ',', '.'}, {"excel", {QStringLiteral("--excel")}, ';', ','}};
    for (const TDialectCase& dialect : dialects) {
        SCOPED_TRACE(dialect.Name);
        const TCliRun run = Run(QStringList{"export"} + dialect.Options);
        ASSERT_EQ(run.ExitCode, 0) << run;
        EXPECT_EQ(run.Message(), QStringLiteral("3 Fälle exportiert (3 Zeilen)."));
        EXPECT_EQ(run.Out.startsWith("\xEF\xBB\xBF"), dialect.Separator == ';');
        const QList<QStringList> table = ReadTable(run.Out, dialect.Separator);
        // A header row plus one row per case.
        ASSERT_EQ(table.size(), 4);
        const QStringList& header = table[0];
        EXPECT_EQ(header.mid(0, 5), (QStringList{"file", "gender", "age", "test_date", "missing_answers"}));

        // Column -> matrix cell of "Testergebnisse".
        std::vector<std::tuple<QString, int, int>> cells = {
            {"RDQ", 0, 0}, {"Antwortniveau", 7, 0}, {"Differenziertheit", 8, 0}, {"age", 8, 15}};
        // The loops add 3 sum columns, 6 situation-by-dimension columns and 2 situation sums, for
        // example "A_Mu" maps to cell (1, 2) and "Sum_Mu" to (0, 2). With the 4 fixed columns that
        // makes 15 in all.
        const QStringList dimensions = {"An", "Mu", "Ru"};
        const QStringList situations = {"A", "B"};
        for (int d = 1; d <= 3; ++d) {
            cells.emplace_back("Sum_" + dimensions[d - 1], 0, d);
            for (int s = 1; s <= 2; ++s)
                cells.emplace_back(situations[s - 1] + "_" + dimensions[d - 1], s, d);
        }
        for (int s = 1; s <= 2; ++s)
            cells.emplace_back(situations[s - 1] + "_Dsum", s, 0);

        for (int row = 1; row < table.size(); ++row) {
            const QStringList& fields = table[row];
            ASSERT_EQ(fields.size(), header.size());
            const QString file = fields[0];
            SCOPED_TRACE(file.toStdString());
            const TCliRun evaluated = Run({"evaluate", "--case", file, "--run", "0"});
            ASSERT_EQ(evaluated.ExitCode, 0) << evaluated;
            const QJsonArray matrix = evaluated.Json()["results"].toArray()[0].toObject()["matrix"].toArray();
            // A case counts as complete only when its missing_answers field is exactly "0".
            const bool complete = fields[header.indexOf("missing_answers")] == QLatin1String("0");
            int compared = 0;
            for (const auto& [column, r, c] : cells) {
                const int index = int(header.indexOf(column));
                ASSERT_GE(index, 0) << column.toStdString();
                QString text = fields[index];
                if (text.isEmpty()) {
                    // Only sums an unanswered item entered are left empty.
                    EXPECT_FALSE(complete) << column.toStdString();
                    continue;
                }
                // For the standard dialect this is a no-op; for Excel, "3,5" becomes "3.5" before
                // parsing.
                text.replace(QLatin1Char(dialect.DecimalMark), QLatin1Char('.'));
                // Both sides are compared as float, so the exported text has to round to the same
                // single-precision value as the evaluated cell.
                EXPECT_EQ(text.toFloat(), float(matrix[r].toArray()[c].toDouble())) << column.toStdString();
                ++compared;
            }
            // A complete case must fill all 15 columns; an incomplete one must still fill at least
            // 5 of them.
            EXPECT_GE(compared, complete ? int(cells.size()) : 5);
            // Never the missing mark nor the code of an unanswered item.
            for (const QString& field : fields)
                EXPECT_NE(field, QStringLiteral("56789"));
        }
    }
}

// Names and birth dates appear only with --with-names. The birth date is then written as
// year-month-day rather than in the German form checked for absence above.
TEST_F(CliGroupTest, ExportLeavesNamesOutUnlessAskedFor)
{
    const TCliRun plain = Run({"export"});
    EXPECT_FALSE(plain.Out.contains("Müller"));
    EXPECT_FALSE(plain.Out.contains("15.06.1980"));
    const TCliRun named = Run({"export", "--with-names"});
    EXPECT_TRUE(named.Out.contains("Müller"));
    const QList<QStringList> table = ReadTable(named.Out, ',');
    EXPECT_EQ(table[1][table[0].indexOf("birth_date")], QStringLiteral("1980-06-15"));
}

TEST_F(CliGroupTest, LongExportHasARowPerCaseSituationAndDimension)
{
    // The pattern *pre selects 2 cases, each split into 2 situations by 3 dimensions.
    const TCliRun run = Run({"export", "--long", "--pattern", "*pre"});
    ASSERT_EQ(run.ExitCode, 0) << run;
    const QList<QStringList> table = ReadTable(run.Out, ',');
    ASSERT_EQ(table.size(), 1 + 2 * 2 * 3);
    EXPECT_EQ(table[0].mid(5), (QStringList{"situation", "dimension", "score"}));
    // The last row belongs to the last selected case and its last situation and dimension, B and
    // Ru.
    EXPECT_EQ(table.last().mid(0, 1), QStringList{"012wpre.itm"});
    EXPECT_EQ(table.last().mid(5, 2), (QStringList{"B", "Ru"}));
}

TEST_F(CliGroupTest, ExportToAFileIsNotOverwrittenWithoutForce)
{
    const QString output = Parent.path() + QStringLiteral("/export.csv");
    const TCliRun written = Run({"export", "--output", output});
    EXPECT_CLI_OK(written);
    // When writing to a file, standard output carries a JSON summary instead of the table.
    EXPECT_EQ(written.Json()["cases"].toInt(), 3);
    EXPECT_EQ(written.Json()["rows"].toInt(), 3);
    QFile file(output);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("file,gender,age,"));
    file.close();

    // Without --force an existing file is refused, and the check below shows its contents stay
    // unchanged.
    EXPECT_CLI_FAILS(Run({"export", "--output", output, "--excel"}),
                     QStringLiteral("Die Datei %1 besteht bereits. Mit --force wird sie ersetzt.")
                         .arg(QDir::toNativeSeparators(output)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("file,"));
    file.close();
    EXPECT_CLI_OK(Run({"export", "--output", output, "--excel", "--force"}));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // With --force the file is replaced, and the Excel dialect shows in the byte-order mark and
    // the semicolon.
    EXPECT_TRUE(file.readAll().startsWith("\xEF\xBB\xBF"
                                          "file;"));
}

TEST_F(CliGroupTest, AnUnreadableCaseIsLeftOutAndReported)
{
    // A case file that breaks off after a few bytes, so it cannot be read as a case.
    WriteData(QStringLiteral("099mkaputt.itm"), QByteArray("\xF5"
                                                           "1\xF5kaputt\r\n"));
    const TCliRun run = Run({"export", "--output", Parent.path() + QStringLiteral("/x.csv")});
    EXPECT_EQ(run.ExitCode, 0) << run;
    // The unreadable file is left out of the count, which stays at the 3 readable cases.
    EXPECT_EQ(run.Json()["cases"].toInt(), 3);
    EXPECT_EQ(run.Json()["unreadable"].toArray(), QJsonArray{QStringLiteral("099mkaputt.itm")});
    EXPECT_FALSE(run.Json()["errors"].toArray().isEmpty());
    const TCliRun toStdout = Run({"export"});
    // On standard output the summary names the skipped files on a second line.
    EXPECT_EQ(toStdout.Message(),
              QStringLiteral("3 Fälle exportiert (3 Zeilen).\nNicht lesbar, ausgelassen: 099mkaputt.itm"));
}

TEST_F(CliGroupTest, NormsWriteTheFilesAndSayWhatTheyWrote)
{
    const TCliRun run = Run({"norms", "--name", "k", "--description", "Klinik"});
    ASSERT_EQ(run.ExitCode, 0) << run;
    const QJsonObject document = run.Json();
    // Only complete cases go into the norms by default, so 007mpre is left out.
    EXPECT_EQ(document["cases"].toInt(), 2);
    EXPECT_EQ(document["incompleteLeftOut"].toInt(), 1);  // 007mpre has unanswered items
    EXPECT_FALSE(document["prePost"].toBool());
    const QJsonArray files = document["files"].toArray();
    // Three kinds of norm table, each as a .mea and a .dev file.
    ASSERT_EQ(files.size(), 6);
    EXPECT_EQ(files[0].toObject()["file"].toString(), QStringLiteral("tw_k.mea"));
    EXPECT_EQ(files[0].toObject()["n"].toInt(), 2);
    EXPECT_GT(document["emptyCells"].toInt(), 0);
    EXPECT_EQ(NormFiles(), (QStringList{"ic_k.dev", "ic_k.mea", "sw_k.dev", "sw_k.mea", "tw_k.dev", "tw_k.mea"}));
    EXPECT_TRUE(ReadData(QStringLiteral("tw_k.mea"))
                    .startsWith("\xF5"
                                "2\xF5"));
    // The description is written with the case count appended.
    EXPECT_TRUE(ReadData(QStringLiteral("tw_k.mea")).contains("Klinik (n = 2)"));

    // The new norms serve "T-Werte" at once.
    const TCliRun tValues = Run({"evaluate", "--case", "007mpre.itm", "--run", "1:tw_k.mea"});
    EXPECT_CLI_OK(tValues);

    // Again: nothing is replaced without --force.
    const QByteArray before = ReadData(QStringLiteral("tw_k.mea"));
    const TCliRun again = Run({"norms", "--name", "k", "--include-incomplete"});
    // A refused call exits with 1, names the files that already exist, and leaves them untouched.
    EXPECT_EQ(again.ExitCode, 1) << again;
    EXPECT_TRUE(again.Message().startsWith(QStringLiteral("Die Normdateien tw_k.mea, tw_k.dev,")));
    EXPECT_EQ(ReadData(QStringLiteral("tw_k.mea")), before);
    const TCliRun forced = Run({"norms", "--name", "k", "--include-incomplete", "--force"});
    EXPECT_EQ(forced.ExitCode, 0) << forced;
    EXPECT_EQ(forced.Json()["cases"].toInt(), 3);
    // With --include-incomplete all 3 cases enter; without --description the name k stands in the
    // header text.
    EXPECT_TRUE(ReadData(QStringLiteral("tw_k.mea")).contains("k (n = 3)"));
}

TEST_F(CliGroupTest, NormsNeedTwoCasesAndWriteNothingOtherwise)
{
    // Only one complete case matches *pre, and the refusal names that count.
    EXPECT_CLI_FAILS(
        Run({"norms", "--name", "k", "--pattern", "*pre"}),
        QStringLiteral("Für Normtabellen werden mindestens zwei vollständige Fälle gebraucht (gefunden: 1). "
                       "Es wurde nichts geschrieben."));
    EXPECT_TRUE(NormFiles().isEmpty());
}

TEST_F(CliGroupTest, PrePostNormsFromPairsByRecordTag)
{
    AddPairs();
    // Cases are paired by the tags given to --pre and --post; after AddPairs there are three
    // pairs, one of them with an incomplete earlier case.
    const TCliRun run = Run({"norms", "--name", "pp", "--pre", "pre", "--post", "post"});
    ASSERT_EQ(run.ExitCode, 0) << run;
    const QJsonObject document = run.Json();
    EXPECT_TRUE(document["prePost"].toBool());
    EXPECT_EQ(document["cases"].toInt(), 2);
    EXPECT_EQ(document["incompleteLeftOut"].toInt(), 1);
    EXPECT_EQ(document["unpaired"].toArray().size(), 0);
    // 35 files are expected, each of the names checked below among them.
    EXPECT_EQ(document["files"].toArray().size(), 5 * 7);
    for (const char* name : {"tr_pp.mea", "to_pp.dev", "td_pp.mea", "tc_pp.cor", "id_pp.mea", "gc_pp.cor"})
        EXPECT_TRUE(NormFiles().contains(QString::fromLatin1(name))) << name;
    // The pre/post steps of evaluate take them.
    const TCliRun steps =
        Run({"evaluate", "--case", "012wpre.itm", "--compare-files", "012wpost.itm,tr_pp.mea,to_pp.mea,tc_pp.cor",
             "--run", "100:012wpost.itm", "--run", "150", "--run", "151:td_pp.mea"});
    EXPECT_CLI_OK(steps);
}

TEST_F(CliGroupTest, NormsRefuseWrongUsage)
{
    struct TUsage {
        QStringList Arguments;
        const char* Reason;
    };
    // A null reason checks only the exit code and the empty output; a name containing "../" must
    // be rejected.
    const TUsage usages[] = {
        {{"norms"}, "norms braucht --name."},
        {{"norms", "--name", "k", "--pre", "pre"}, "--pre und --post gehören zusammen."},
        {{"norms", "--name", "../k"}, nullptr},
        {{"export", "--force"}, "--force gilt nur mit --output."},
        {{"sample", "--long"}, "Option --long passt nicht zu diesem Befehl."},
    };
    for (const TUsage& usage : usages) {
        const TCliRun run = Run(usage.Arguments);
        EXPECT_EQ(run.ExitCode, 2) << run;
        EXPECT_TRUE(run.Out.isEmpty());
        if (usage.Reason)
            EXPECT_TRUE(run.Message().startsWith(QString::fromUtf8(usage.Reason))) << run;
    }
    // No usage error may have left norm files behind.
    EXPECT_TRUE(NormFiles().isEmpty());
}

TEST_F(CliGroupTest, SampleDescribesTheSelectedCases)
{
    const TCliRun run = Run({"sample"});
    EXPECT_CLI_OK(run);
    const QJsonObject sample = run.Json();
    EXPECT_EQ(sample["n"].toInt(), 3);
    EXPECT_EQ(sample["gender"].toObject()["m"].toInt(), 2);
    EXPECT_EQ(sample["gender"].toObject()["w"].toInt(), 1);
    EXPECT_EQ(sample["complete"].toInt(), 2);
    EXPECT_EQ(sample["incomplete"].toInt(), 1);
    EXPECT_EQ(sample["age"].toObject()["n"].toInt(), 3);
    // Test dates are printed in German day.month.year form.
    EXPECT_EQ(sample["testDates"].toObject()["first"].toString(), QStringLiteral("14.06.2005"));
    // The fixture works with free criteria instead of the questionnaires.
    EXPECT_EQ(sample["questionnaires"].toObject().keys(), QStringList{QStringLiteral("Z")});

    // --check-answers keeps only the case with unanswered items, so n and incomplete both become
    // 1.
    const TCliRun filtered = Run({"sample", "--check-answers"});
    EXPECT_EQ(filtered.Json()["n"].toInt(), 1);
    EXPECT_EQ(filtered.Json()["incomplete"].toInt(), 1);
}

}  // namespace
