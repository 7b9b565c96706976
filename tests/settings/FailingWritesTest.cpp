// The options file with its backup and the error file made to fail: our
// German message names the file, every file of the data directory keeps its
// bytes, nothing is left behind.

#include "settings/OptionsClass.h"
#include "settings/tools.h"
#include "support/FailingWrites.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>

#include <gtest/gtest.h>

namespace {

const QString OptionsName = QStringLiteral("optio.dll");
const QString BackupName = QStringLiteral("optio.old");
const QByteArray OldOptions = "alte Einstellungen\r\n";
const QByteArray OlderOptions = "noch ältere Einstellungen\r\n";
constexpr long long TinyFileSize = 16;

void ExpectGermanMessageNaming(const QString& message, const QString& file)
{
    static const QRegularExpression german(QStringLiteral("kann nicht (geschrieben|erstellt) werden"));
    EXPECT_TRUE(message.contains(german)) << message.toStdString();
    EXPECT_TRUE(message.contains(file)) << message.toStdString();
}

struct TOptionsFailure {
    const char* Name;
    TWriteFailure Failure;
    // The file that cannot be written, and for the directory case the one
    // that is a directory.
    QString FailingFile;
};

class FailingOptionsWrites : public ::testing::TestWithParam<TOptionsFailure> {
protected:
    TTempDataDir Data;
    void SetUp() override
    {
        Data.Register();
        Data.Write(OptionsName, OldOptions);
        Data.Write(BackupName, OlderOptions);
    }
};

// Every way stops the writing before the data directory changes: the file
// that fails is the backup (the options file has not been touched yet) or
// the options file itself (whose directory entry is then a directory).
TEST_P(FailingOptionsWrites, FailureIsReportedAndBothFilesStay)
{
    const TOptionsFailure& param = GetParam();
    TOptionsClass options;
    TFailingWrite failing(param.Failure, Data.Path(), param.FailingFile, TinyFileSize);
    if (!failing.Effective())
        GTEST_SKIP() << "neither permission bits nor the immutable attribute stop writes here";
    const TDirSnapshot before = SnapshotDir(Data.Path());
    const QString message = failing.Run([&] { options.WriteOptions(); });

    ExpectGermanMessageNaming(message, param.FailingFile);
    EXPECT_EQ(SnapshotDir(Data.Path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    OptionsAndBackup, FailingOptionsWrites,
    ::testing::Values(TOptionsFailure{"BackupIsDirectory", TWriteFailure::TargetIsDirectory, BackupName},
                      TOptionsFailure{"OptionsFileIsDirectory", TWriteFailure::TargetIsDirectory, OptionsName},
                      TOptionsFailure{"BackupOverSizeLimit", TWriteFailure::FileSizeLimit, BackupName},
                      TOptionsFailure{"ReadOnlyDataDirectory", TWriteFailure::ReadOnlyDirectory, BackupName}),
    [](const ::testing::TestParamInfo<TOptionsFailure>& info) { return std::string(info.param.Name); });

// The backup got through, the new options file did not: the options file is
// the old one byte for byte, and the backup holds the same old bytes, so one
// good generation is never lost.
TEST_F(FailingOptionsWrites, OptionsFileOverSizeLimitAfterTheBackupKeepsTheOldOne)
{
    TOptionsClass options;
    ASSERT_LT(OldOptions.size(), TinyFileSize * 2);
    ASSERT_GT(JoinOemLines(options.OptionsText()).size(), TinyFileSize * 2);
    TFailingWrite failing(TWriteFailure::FileSizeLimit, Data.Path(), OptionsName, TinyFileSize * 2);
    const QString message = failing.Run([&] { options.WriteOptions(); });

    ExpectGermanMessageNaming(message, OptionsName);
    TDirSnapshot expected;
    expected.insert(OptionsName, OldOptions);
    expected.insert(BackupName, OldOptions);
    EXPECT_EQ(SnapshotDir(Data.Path()), expected);
}

// --- the error file --------------------------------------------------------------

class FailingErrorFile : public ::testing::TestWithParam<TWriteFailure> {
protected:
    TTempDataDir Data;
    void SetUp() override
    {
        Data.Register();
        ClearMessages();
    }
    QString ErrorName() const { return QStringLiteral("fehler-%1.txt").arg(GetWindowsUserName()); }
};

TEST_P(FailingErrorFile, ProblemsAreShownAnywayAndTheOldFileStays)
{
    if (GetParam() == TWriteFailure::ParentIsFile)
        FAIL() << "the data directory is always there";
    if (GetParam() != TWriteFailure::TargetIsDirectory)
        Data.Write(ErrorName(), "alt -> Fehler\r\n");
    TFailingWrite failing(GetParam(), Data.Path(), ErrorName(), TinyFileSize);
    if (!failing.Effective())
        GTEST_SKIP() << "neither permission bits nor the immutable attribute stop writes here";
    TErrorListClass list;
    AddError(list, QStringLiteral("001mpre.itm"), QStringLiteral("Dateikopf hat ungültiges Format"));
    AddError(list, QStringLiteral("002wpre.itm"), QStringLiteral("Zeile fehlt"));
    const TDirSnapshot before = SnapshotDir(Data.Path());
    int reported = 0;
    EXPECT_EQ(failing.Run([&] { reported = ReportErrors(list); }), QString());

    EXPECT_EQ(reported, 2);
    ASSERT_EQ(RecordedMessages().size(), 1);
    const QString message = RecordedMessages().first();
    EXPECT_TRUE(message.startsWith(QStringLiteral("Folgende Fehler sind beim Einlesen der Falldaten aufgetreten\r\n"
                                                  "(Die Fehlermeldung konnte nicht gespeichert werden: ")))
        << message.toStdString();
    ExpectGermanMessageNaming(message, ErrorName());
    EXPECT_TRUE(message.endsWith(QStringLiteral("):\r\n\r\n001mpre.itm -> Dateikopf hat ungültiges Format\r\n"
                                                "002wpre.itm -> Zeile fehlt\r\n")))
        << message.toStdString();
    EXPECT_EQ(SnapshotDir(Data.Path()), before);
}

INSTANTIATE_TEST_SUITE_P(ErrorFile, FailingErrorFile,
                         ::testing::Values(TWriteFailure::TargetIsDirectory, TWriteFailure::FileSizeLimit,
                                           TWriteFailure::ReadOnlyDirectory),
                         [](const ::testing::TestParamInfo<TWriteFailure>& info) {
                             return WriteFailureName(info.param);
                         });

// --- the one writing helper ------------------------------------------------------

// QSaveFile keeps the content in a buffer and writes it out on commit; a
// failure of that write must not rename the cut temporary file over the old
// one. The limit binds root as well and is lifted again afterwards.
TEST(SaveFileAtomically, FailureWhileWritingOutKeepsTheOldFile)
{
    TTempDataDir data;
    const QString path = data.File(QStringLiteral("datei.txt"));
    const QByteArray old = "alter Inhalt\r\n";
    const QByteArray content(100, 'x');
    data.Write(QStringLiteral("datei.txt"), old);

    TFailingWrite failing(TWriteFailure::FileSizeLimit, data.Path(), QStringLiteral("datei.txt"), TinyFileSize);
    const QString message = failing.Run([&] { SaveFileAtomically(path, content); });
    EXPECT_TRUE(message.startsWith(QStringLiteral("Die Datei ") + QDir::toNativeSeparators(path)
                                   + QStringLiteral(" kann nicht geschrieben werden (")))
        << message.toStdString();
    TDirSnapshot expected;
    expected.insert(QStringLiteral("datei.txt"), old);
    EXPECT_EQ(SnapshotDir(data.Path()), expected);

    SaveFileAtomically(path, content);
    EXPECT_EQ(data.Read(QStringLiteral("datei.txt")), content);
}

}  // namespace

// A failed read or write names its cause in German words, with the file
// name; the system's own (English) text is kept only for causes without such
// words. Reading and writing share the words where the cause is the same.
TEST(SaveFileAtomically, FailureNamesTheCauseInGerman)
{
    struct TCause {
        TSystemError Error;
        const char* Write;
        const char* Read;
    };
    const char* const locked = "die Datei ist von einem anderen Programm gesperrt";
    for (const TCause& cause : {
             TCause{EACCES, "keine Schreibberechtigung", "keine Leseberechtigung"},
             TCause{EROFS, "keine Schreibberechtigung", "keine Schreibberechtigung"},
             TCause{ENOSPC, "der Datenträger ist voll", "der Datenträger ist voll"},
             TCause{EDQUOT, "der Datenträger ist voll", "der Datenträger ist voll"},
             TCause{ENOENT, "das Verzeichnis ist nicht vorhanden", "die Datei ist nicht vorhanden"},
             TCause{ENOTDIR, "das Verzeichnis ist nicht vorhanden", "das Verzeichnis ist nicht vorhanden"},
             TCause{EBUSY, locked, locked},
             TCause{ETXTBSY, locked, locked},
             TCause{EFBIG, "die zulässige Dateigröße ist überschritten", "die zulässige Dateigröße ist überschritten"},
             TCause{EISDIR, "unter diesem Namen besteht ein Verzeichnis", "unter diesem Namen besteht ein Verzeichnis"},
         }) {
        EXPECT_EQ(FileFailureReason(TFileAccess::Write, cause.Error, QStringLiteral("Permission denied")),
                  QString::fromUtf8(cause.Write))
            << cause.Error;
        EXPECT_EQ(FileFailureReason(TFileAccess::Read, cause.Error, QStringLiteral("Permission denied")),
                  QString::fromUtf8(cause.Read))
            << cause.Error;
    }
    EXPECT_EQ(FileFailureReason(TFileAccess::Write, EIO, QStringLiteral("Input/output error")),
              QStringLiteral("Schreibfehler, Meldung des Systems: Input/output error"));
    EXPECT_EQ(FileFailureReason(TFileAccess::Read, EIO, QStringLiteral("Input/output error")),
              QStringLiteral("Lesefehler, Meldung des Systems: Input/output error"));

    struct TWay {
        TWriteFailure Failure;
        const char* Reason;
    };
    for (const TWay& way : {TWay{TWriteFailure::FileSizeLimit, "die zulässige Dateigröße ist überschritten"},
                            TWay{TWriteFailure::TargetIsDirectory, "unter diesem Namen besteht ein Verzeichnis"},
                            TWay{TWriteFailure::ReadOnlyDirectory, "keine Schreibberechtigung"}}) {
        TTempDataDir data;
        const QString path = data.File(QStringLiteral("datei.txt"));
        TFailingWrite failing(way.Failure, data.Path(), QStringLiteral("datei.txt"));
        if (!failing.Effective())
            continue;  // a read-only directory that does not stop root here
        EXPECT_EQ(failing.Run([&] { SaveFileAtomically(path, QByteArray(100, 'x')); }),
                  QStringLiteral("Die Datei %1 kann nicht geschrieben werden (%2).")
                      .arg(QDir::toNativeSeparators(path), QString::fromUtf8(way.Reason)));
    }
}

// Every reader opens its file the same way, and a refusal says why in German.
TEST(OpenForReading, FailureNamesFileAndCauseInGerman)
{
    TTempDataDir data;
    ASSERT_TRUE(QDir(data.Path()).mkdir(QStringLiteral("ordner.txt")));
    struct TWay {
        const char* Name;
        const char* Reason;
    };
    for (const TWay& way : {TWay{"fehlt.txt", "die Datei ist nicht vorhanden"},
                            TWay{"ordner.txt", "unter diesem Namen besteht ein Verzeichnis"},
                            TWay{"kein/datei.txt", "das Verzeichnis ist nicht vorhanden"}}) {
        const QString path = data.File(QString::fromLatin1(way.Name));
        const QString expected = QStringLiteral("Die Datei %1 kann nicht gelesen werden (%2).")
                                     .arg(QDir::toNativeSeparators(path), QString::fromUtf8(way.Reason));
        QFile file(path);
        EXPECT_EQ(MerlaErrorOf([&] { OpenForReading(file); }), expected);
        EXPECT_EQ(MerlaErrorOf([&] { ReadOemLines(path); }), expected);
    }
}
