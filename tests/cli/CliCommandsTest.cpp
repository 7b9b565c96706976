/*
 * Tests for the remaining subcommands of the command-line program: options, case show, list,
 * cache, anonymise, next-case-number and data-dir, plus usage errors. Each test runs the program
 * against CliTest's fixture data directory and checks either the exact bytes against a golden file
 * or fields taken from Json(). Side effects on disk are checked directly: the options backup, the
 * error file, the catalogue and the anonym sibling directory. Texts flattens a JSON array of
 * strings into a QStringList. The data-dir tests use RunRaw and the child process's own
 * registration store.
 */
#include "cli/CliTestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <vector>

namespace {

// A value that is not an array gives an empty list, because QJsonValue::toArray returns an empty
// array then.
QStringList Texts(const QJsonValue& array)
{
    QStringList texts;
    for (const QJsonValue& value : array.toArray())
        texts << value.toString();
    return texts;
}

}  // namespace

// --- options --------------------------------------------------------------------------

TEST_F(CliTest, OptionsShowPrintsTheSettingsOfTheDataDirectory)
{
    const TCliRun run = Run({"options", "show"});
    EXPECT_CLI_OK(run);
    // Byte for byte: key order, shortest float texts (0.1, 56789), UTF-8.
    EXPECT_EQ(run.Out, Golden(QStringLiteral("options-show.json")));
}

TEST_F(CliTest, OptionsShowWithoutOptionsFileGivesTheDefaults)
{
    // Removes and recreates the data directory, so it exists but holds no options file.
    QDir(DataDir()).removeRecursively();
    QDir().mkpath(DataDir());
    const TCliRun run = Run({"options", "show"});
    EXPECT_CLI_OK(run);
    const QJsonObject options = run.Json();
    EXPECT_EQ(options["SituationCount"].toInt(), 6);
    EXPECT_EQ(options["DimensionCount"].toInt(), 17);
    EXPECT_EQ(options["ItemCount"].toInt(), 4);
    // Checked on the raw output rather than through Json(), because the number's text form matters
    // here.
    EXPECT_TRUE(run.Out.contains("\"MissingMark\":56789,"));
    EXPECT_TRUE(run.Out.contains("\"StrengthWeaknessFactor\":1,"));
    EXPECT_EQ(options["WaitTime"].toInt(), 500);
    EXPECT_EQ(options["SituationTexts"].toArray().size(), 6);
    EXPECT_EQ(options["DimensionTexts"].toArray().size(), 17);
    EXPECT_EQ(options["ItemTexts"].toArray().size(), 17);
    // ItemTexts has 20 entries per dimension even though the item count is 4.
    EXPECT_EQ(options["ItemTexts"].toArray()[0].toArray().size(), 20);
    EXPECT_EQ(options["ItemIsResource"].toArray()[16].toArray().size(), 20);
    EXPECT_EQ(options["DimensionBalance"].toArray().size(), 17);
    EXPECT_EQ(options["FreeSlotNames"].toArray().size(), 0);
    EXPECT_EQ(options["DisplayColours"].toArray().size(), 12);
    // Reading never writes: no options file appears.
    EXPECT_FALSE(QFileInfo::exists(DataFile(QStringLiteral("optio.dll"))));
}

TEST_F(CliTest, OptionsShowStopsAtAMissingMandatoryKey)
{
    QByteArray options = ReadData(QStringLiteral("optio.dll"));
    // Makes sure the fixture really has the line, so removing it cannot silently do nothing.
    ASSERT_TRUE(options.contains("Sit_kurz2: F\r\n"));
    options.replace("Sit_kurz2: F\r\n", "");
    WriteData(QStringLiteral("optio.dll"), options);

    // A missing mandatory key stops the command. The message names the key and the full path,
    // which is built from DataDir() followed directly by the file name.
    EXPECT_CLI_FAILS(
        Run({"options", "show"}),
        QStringLiteral("MERLA Fehlermeldung: Sit_kurz2 fehlt in %1optio.dll; Bitte korrigieren Sie die Datei!")
            .arg(DataDir()));
}

TEST_F(CliTest, OptionsWriteKeepsOneBackupAndReadsBackTheSame)
{
    const QByteArray before = ReadData(QStringLiteral("optio.dll"));
    const TCliRun shown = Run({"options", "show"});

    const TCliRun written = Run({"options", "write"});
    EXPECT_CLI_OK(written);
    EXPECT_EQ(written.Json()["written"].toString(), DataFile(QStringLiteral("optio.dll")));
    // The file as it was before writing becomes optio.old.
    EXPECT_EQ(ReadData(QStringLiteral("optio.old")), before);
    // Writing and reading again must give the same settings as before the write.
    EXPECT_EQ(Run({"options", "show"}).Out, shown.Out);
}

TEST_F(CliTest, OptionsWriteDefaultsIntoAnEmptyDirectory)
{
    QDir(DataDir()).removeRecursively();
    QDir().mkpath(DataDir());
    const TCliRun written = Run({"options", "write", "--defaults"});
    EXPECT_CLI_OK(written);
    // The output is exactly one JSON object naming the written path, followed by a newline.
    EXPECT_EQ(written.Out, "{\"written\":\"" + DataFile(QStringLiteral("optio.dll")).toUtf8() + "\"}\n");
    const QByteArray file = ReadData(QStringLiteral("optio.dll"));
    // The file is written with CRLF line endings and a fixed first line.
    EXPECT_TRUE(file.startsWith("MERLA Optionen\r\n")) << file.left(40).toStdString();
    EXPECT_TRUE(file.contains("Dimensionenzahl: 17\r\n"));
    // The balance of every dimension is written from the item characters.
    EXPECT_EQ(file.count("RD_Charakter"), 17);
    // There was no earlier file, so no backup is made.
    EXPECT_FALSE(QFileInfo::exists(DataFile(QStringLiteral("optio.old"))));
}

TEST_F(CliTest, OptionsWriteDefaultsReplacesTheSettingsAsRead)
{
    const TCliRun written = Run({"options", "write", "--defaults"});
    EXPECT_CLI_OK(written);
    // The defaults overwrite the fixture's settings, and the next read shows 17 dimensions.
    EXPECT_EQ(Run({"options", "show"}).Json()["DimensionCount"].toInt(), 17);
}

// --- case show ------------------------------------------------------------------------------

TEST_F(CliTest, CaseShowPrintsTheWholeCase)
{
    const TCliRun run = Run({"case", "show", "007mpre.itm"});
    EXPECT_CLI_OK(run);
    EXPECT_EQ(run.Out, Golden(QStringLiteral("case-show-007mpre.json")));
}

TEST_F(CliTest, CaseShowReportsReadProblemsInTheErrorList)
{
    // An answer outside 0..3 and a missing situation line.
    WriteData(QStringLiteral("013mpre.itm"), "\xf5"
                                             "1\xf5"
                                             "013mpre.itm\xf5Kurz, Karl\xf5"
                                             "01.01.1990\xf5"
                                             "01.01.2005\xf5\r\n"
                                             "Alter:  15; 0\r\n"
                                             "$1 \xf5"
                                             "0 1 2 7\xf5"
                                             "0 0 0 0\xf5"
                                             "1 1 1 1\xf5\r\n");
    // Read problems do not make the command fail. They are listed under "errors".
    const TCliRun run = Run({"case", "show", "013mpre.itm"});
    EXPECT_CLI_OK(run);
    const QStringList errors = Texts(run.Json()["errors"]);
    ASSERT_FALSE(errors.isEmpty()) << run;
    for (const QString& error : errors)
        EXPECT_TRUE(error.contains(QStringLiteral(" -> "))) << error.toStdString();
    // The error file of the data directory is written as the desktop program does.
    const QStringList errorFiles = QDir(DataDir()).entryList({QStringLiteral("fehler-*.txt")}, QDir::Files);
    // Exactly one file matches fehler-*.txt after the run.
    EXPECT_EQ(errorFiles.size(), 1);
}

TEST_F(CliTest, CaseShowOfAMissingFileListsTheReadProblems)
{
    // As in the desktop program a case that cannot be read is reported, not fatal.
    const TCliRun missing = Run({"case", "show", "099mpre.itm"});
    EXPECT_CLI_OK(missing);
    const QJsonObject document = missing.Json();
    // The header still names the requested file although nothing could be read.
    EXPECT_EQ(document["header"].toObject()["FileName"].toString(), QStringLiteral("099mpre.itm"));
    const QStringList errors = Texts(document["errors"]);
    ASSERT_FALSE(errors.isEmpty());
    EXPECT_TRUE(
        errors[0].startsWith(QStringLiteral("099mpre.itm -> Dateikopf lesen: Die Datei %1 kann nicht gelesen werden")
                                 .arg(DataFile(QStringLiteral("099mpre.itm")))))
        << errors[0].toStdString();
}

TEST_F(CliTest, ErrorFileThatCannotBeWrittenIsToldOnStandardError)
{
    // The error file's name depends on GetWindowsUserName(). A directory made under that name
    // keeps the file from being written.
    const QString errorFile = DataFile(QStringLiteral("fehler-%1.txt").arg(GetWindowsUserName()));
    ASSERT_TRUE(QDir().mkdir(errorFile));
    const TCliRun missing = Run({"case", "show", "099mpre.itm"});
    // The run still succeeds and lists its errors in JSON. Only the failure to save them goes to
    // standard error.
    EXPECT_EQ(missing.ExitCode, 0) << missing;
    EXPECT_FALSE(Texts(missing.Json()["errors"]).isEmpty()) << missing;
    EXPECT_TRUE(QString::fromUtf8(missing.Err)
                    .startsWith(QStringLiteral("Die Fehlermeldung konnte nicht gespeichert werden: Die Datei %1 "
                                               "kann nicht geschrieben werden (unter diesem Namen besteht ein "
                                               "Verzeichnis).")
                                    .arg(errorFile)))
        << missing;
    EXPECT_TRUE(QFileInfo(errorFile).isDir());
}

TEST_F(CliTest, CaseShowRefusesAFileOutsideTheDataDirectory)
{
    // A name with a path part is refused, even when it leads into a directory holding the same
    // file name.
    EXPECT_CLI_FAILS(Run({"case", "show", "../daten/007mpre.itm"}),
                     QStringLiteral("Ungültiger Dateiname: ../daten/007mpre.itm (erwartet wird der Name einer Datei im "
                                    "Datenverzeichnis)"));
}

// --- list -------------------------------------------------------------------------------------

TEST_F(CliTest, ListShowsEveryCaseSortedByName)
{
    const TCliRun run = Run({"list"});
    EXPECT_CLI_OK(run);
    // The list is compared byte for byte against the golden file, so the order by name is fixed.
    EXPECT_EQ(run.Out, Golden(QStringLiteral("list.json")));
}

TEST_F(CliTest, ListFilters)
{
    struct Case {
        QStringList Arguments;
        QStringList Files;
    };
    // Expected files are in name order. "*pre" picks 007mpre.itm although ".itm" follows "pre" in
    // the name.
    const std::vector<Case> cases{
        {{"--pattern", "007*"}, {"007mpost.itm", "007mpre.itm"}},
        {{"--pattern", "*pre"}, {"007mpre.itm", "012wpre.itm"}},
        // The checks keep the cases that lack something: 007mpre.itm leaves
        // a dimension unanswered, only 007mpre.itm has criterion 7.
        {{"--check-answers"}, {"007mpre.itm"}},
        {{"--pattern", "*post", "--check-answers"}, {}},
        {{"--check-criteria", "7"}, {"007mpost.itm", "012wpre.itm"}},
        {{"--check-criteria", "1"}, {}},
        {{"--pattern", "nichts*"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Arguments.join(' ').toStdString());
        const TCliRun run = Run(QStringList{"list"} + c.Arguments);
        EXPECT_CLI_OK(run);
        QStringList files;
        for (const QJsonValue& entry : run.Json()["cases"].toArray())
            files << entry.toObject()["file"].toString();
        EXPECT_EQ(files, c.Files);
    }
}

// A listing keeps the catalogue of the data directory; with --no-cache no
// command that lists touches it, and cache clear removes it.
TEST_F(CliTest, ListingKeepsTheCatalogueUnlessToldNotTo)
{
    // The catalogue is a hidden file in the data directory itself.
    const QString catalogue = DataFile(QStringLiteral(".merla-katalog"));
    // Cases written a moment ago may change again unseen and are not kept.
    for (const QString& name : QDir(DataDir()).entryList({QStringLiteral("*.itm")}, QDir::Files)) {
        QFile file(DataFile(name));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Moves each case's modification time an hour back, so that the catalogue may keep these
        // cases.
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    // None of these three commands may create the catalogue while --no-cache is given.
    for (const QStringList& call : std::vector<QStringList>{{"list", "--no-cache"},
                                                            {"sample", "--no-cache", "--check-answers"},
                                                            {"export", "--no-cache", "--check-answers", "--output",
                                                             DataFile(QStringLiteral("alle.csv"))}}) {
        SCOPED_TRACE(call.join(' ').toStdString());
        const TCliRun run = Run(call);
        EXPECT_CLI_OK(run);
        EXPECT_FALSE(QFileInfo::exists(catalogue));
    }
    // An uncached listing is the reference. Both cached listings after it, the first writing the
    // catalogue and the second finding it there, must print the same.
    const TCliRun old = Run({"list", "--no-cache", "--check-criteria", "7"});
    for (int listing = 1; listing <= 2; ++listing) {
        const TCliRun kept = Run({"list", "--check-criteria", "7"});
        EXPECT_CLI_OK(kept);
        EXPECT_EQ(kept.Out, old.Out);
        EXPECT_TRUE(QFileInfo::exists(catalogue));
    }
    const TCliRun cleared = Run({"cache", "clear"});
    EXPECT_CLI_OK(cleared);
    // "removed" is true only when a catalogue existed. The second clear reports false.
    EXPECT_TRUE(cleared.Json()["removed"].toBool());
    EXPECT_FALSE(QFileInfo::exists(catalogue));
    EXPECT_FALSE(Run({"cache", "clear"}).Json()["removed"].toBool());
}

// --- anonymise ----------------------------------------------------------------------------------

TEST_F(CliTest, AnonymiseWritesIntoTheAnonymSiblingAndCopiesTheOptions)
{
    // Results go to the anonym sibling directory. The data directory keeps its files, and
    // optio.dll is copied byte for byte.
    const TCliRun run = Run({"anonymise", "007mpre.itm", "012wpre.itm"});
    EXPECT_CLI_OK(run);
    const QJsonObject document = run.Json();
    EXPECT_EQ(Texts(document["anonymised"]), QStringList({"007mpre.itm", "012wpre.itm"}));
    EXPECT_EQ(Texts(document["errors"]), QStringList());

    QFile anonymised(AnonymDir() + QStringLiteral("007mpre.itm"));
    ASSERT_TRUE(anonymised.open(QIODevice::ReadOnly)) << AnonymDir().toStdString();
    const QByteArray bytes = anonymised.readAll();
    // Bytes from the original's header must not appear in the anonymised copy.
    EXPECT_FALSE(bytes.contains("M\x81ller")) << bytes.toStdString();
    EXPECT_TRUE(QFileInfo::exists(AnonymDir() + QStringLiteral("012wpre.itm")));
    QFile options(AnonymDir() + QStringLiteral("optio.dll"));
    ASSERT_TRUE(options.open(QIODevice::ReadOnly));
    EXPECT_EQ(options.readAll(), ReadData(QStringLiteral("optio.dll")));
    // The originals stay as they were.
    QFile original(FixturePath(QStringLiteral("cli/007mpre.itm")));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(ReadData(QStringLiteral("007mpre.itm")), original.readAll());
}

TEST_F(CliTest, AnonymiseListsAMissingFileAsAnError)
{
    const TCliRun run = Run({"anonymise", "099mpre.itm", "012wpre.itm"});
    EXPECT_CLI_OK(run);
    const QJsonObject document = run.Json();
    // A missing file becomes an entry under "errors", and the other files are still anonymised.
    EXPECT_EQ(Texts(document["anonymised"]), QStringList({"012wpre.itm"}));
    const QStringList errors = Texts(document["errors"]);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("099mpre.itm"))) << errors[0].toStdString();
}

TEST_F(CliTest, AnonymiseRefusesAPathBeforeWritingAnything)
{
    // All names are checked before any file is written, so the valid first name is not anonymised
    // either.
    EXPECT_CLI_FAILS(Run({"anonymise", "007mpre.itm", "../007mpre.itm"}),
                     QStringLiteral("Ungültiger Dateiname: ../007mpre.itm (erwartet wird der Name einer Datei im "
                                    "Datenverzeichnis)"));
    EXPECT_FALSE(QFileInfo::exists(AnonymDir() + QStringLiteral("007mpre.itm")));
}

// --- next-case-number ---------------------------------------------------------------------------

TEST_F(CliTest, NextCaseNumberIsPaddedToThreeDigits)
{
    struct Case {
        const char* Extra;  // an additional case file, or none
        const char* Expected;
    };
    // Cases run in order in one directory, so 999wpre.itm is added while 998wpre.itm is still
    // there. The proposal is the highest number plus one, padded to three digits. After 999 it
    // becomes "---".
    const std::vector<Case> cases{
        {nullptr, "{\"highest\":12,\"proposal\":\"013\"}\n"},
        {"998wpre.itm", "{\"highest\":998,\"proposal\":\"999\"}\n"},
        {"999wpre.itm", "{\"highest\":999,\"proposal\":\"---\"}\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Expected);
        // Only the file name matters for the number, so an existing case's content is reused.
        if (c.Extra)
            WriteData(QString::fromLatin1(c.Extra), ReadData(QStringLiteral("012wpre.itm")));
        const TCliRun run = Run({"next-case-number"});
        EXPECT_CLI_OK(run);
        EXPECT_EQ(run.Out, QByteArray(c.Expected));
    }
}

TEST_F(CliTest, NextCaseNumberOfAnEmptyDirectory)
{
    QDir(DataDir()).removeRecursively();
    QDir().mkpath(DataDir());
    // With no case files the highest number is 0 and the proposal is "001".
    EXPECT_EQ(Run({"next-case-number"}).Out, QByteArray("{\"highest\":0,\"proposal\":\"001\"}\n"));
}

// --- data-dir ------------------------------------------------------------------------------------

TEST_F(CliTest, DataDirRegistersForLaterCalls)
{
    // The expected path is the native-separator form of DataDir() below Parent.
    const QString registered = QDir::toNativeSeparators(Parent.path() + QStringLiteral("/daten"));
    const TCliRun set = RunRaw({"data-dir", "set", DataDir()});
    EXPECT_CLI_OK(set);
    EXPECT_EQ(set.Json()["dataDir"].toString(), registered);

    const TCliRun shown = RunRaw({"data-dir"});
    EXPECT_CLI_OK(shown);
    EXPECT_EQ(shown.Json()["dataDir"].toString(), registered);
    // Without --data-dir the registered directory is the one worked in.
    EXPECT_EQ(RunRaw({"next-case-number"}).Out, QByteArray("{\"highest\":12,\"proposal\":\"013\"}\n"));

    // --data-dir stands in for the call only.
    QTemporaryDir other;
    // --data-dir points at an empty directory for this call, and the registration is unchanged
    // afterwards.
    EXPECT_EQ(RunRaw({"next-case-number", "--data-dir", other.path()}).Json()["highest"].toInt(), 0);
    EXPECT_EQ(RunRaw({"data-dir"}).Json()["dataDir"].toString(), registered);
    // The registration went to the child's own store, not to this program's.
    EXPECT_NE(GetDataDirectory(), registered);
}

TEST_F(CliTest, DataDirShowsTheDefaultItRegistersOnTheFirstCall)
{
    // With nothing registered, the first call creates a default directory below Parent's home,
    // registers it and shows it. The second call shows the same path.
    const TCliRun first = RunRaw({"data-dir"});
    EXPECT_CLI_OK(first);
    const QString shown = first.Json()["dataDir"].toString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("MERLA-Daten"))) << first;
    EXPECT_TRUE(shown.startsWith(QDir::toNativeSeparators(Parent.path() + QStringLiteral("/home")))) << first;
    EXPECT_TRUE(QFileInfo(shown).isDir()) << first;
    EXPECT_EQ(RunRaw({"data-dir"}).Json()["dataDir"].toString(), shown);
}

TEST_F(CliTest, DataDirRefusesADirectoryThatDoesNotExist)
{
    const QString missing = Parent.path() + QStringLiteral("/fehlt");
    // A directory that does not exist is refused, and the registration is left as it was.
    EXPECT_CLI_FAILS(RunRaw({"data-dir", "set", missing}),
                     QStringLiteral("Das Verzeichnis %1 existiert nicht.").arg(missing));
    EXPECT_CLI_OK(RunRaw({"data-dir"}));
    EXPECT_NE(RunRaw({"data-dir"}).Json()["dataDir"].toString(), missing);
}

// --- usage ------------------------------------------------------------------------------------------

TEST_F(CliTest, WrongUsageExitsWithTwoAndTheUsageText)
{
    // Each call must exit with 2, print nothing on standard output, and show the usage text on
    // standard error. Examples are a missing subcommand, an unknown option, a missing value, a bad
    // criterion list and --no-cache on a command that does not list.
    const std::vector<QStringList> cases{
        {},
        {"frobnicate"},
        {"options"},
        {"options", "drucken"},
        {"options", "show", "--defaults"},
        {"options", "show", "--gibtsnicht"},
        {"case", "show"},
        {"list", "--pattern"},
        {"list", "--check-criteria", "1,x"},
        {"list", "--check-criteria", "31"},
        {"cache"},
        {"cache", "leeren"},
        {"case", "show", "007mpre.itm", "--no-cache"},
        {"anonymise"},
        {"data-dir", "zeigen"},
        {"evaluate", "--case", "007mpre.itm"},
        {"evaluate", "--run", "0"},
        {"evaluate", "--case", "007mpre.itm", "--run", "abc"},
        {"evaluate", "--case", "007mpre.itm", "--run", "0", "--pre", "--post"},
    };
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const TCliRun run = Run(arguments);
        EXPECT_EQ(run.ExitCode, 2) << run;
        EXPECT_TRUE(run.Out.isEmpty()) << run;
        EXPECT_TRUE(run.Err.contains("Aufruf:\n  merla-cli options show")) << run;
    }
}
