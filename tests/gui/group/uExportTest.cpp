/*
 * Exercises the export dialog, which writes the cases of the data directory to a CSV file and
 * reports the number of cases and lines in an information box. Tests set the file field, the
 * format radio buttons and the check boxes, queue the expected message boxes, then click btOk. The
 * dialog closes Accepted only after a file is written, and WrittenFile then returns its path. The
 * defaults are export.csv in the data directory, wide format and no names.
 */
#include "gui/group/GroupWindowSupport.h"

#include "gui/group/uExport.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>

namespace {

class ExportWindowTest : public GroupWindowTest {};

TEST_F(ExportWindowTest, ExportsEveryCaseIntoTheDataDirectoryByDefault)
{
    TdlgExport dialog(Session());
    const QString file = DataDir.File(QStringLiteral("export.csv"));
    ScriptedDialogs().ExpectModal(QStringLiteral("dlgExport"), [&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("MERLA für Windows - Exportieren"));
        EXPECT_EQ(Find<QLineEdit>(&d, QStringLiteral("edFile"))->text(), file);
        EXPECT_TRUE(Find<QRadioButton>(&d, QStringLiteral("rbWide"))->isChecked());
        EXPECT_FALSE(Find<QCheckBox>(&d, QStringLiteral("cbWithNames"))->isChecked());
        ScriptedDialogs().ExpectInform(QStringLiteral("3 Fälle wurden nach %1 exportiert (3 Zeilen).").arg(file));
        Click(&d, QStringLiteral("btOk"));
    });
    EXPECT_EQ(Dialogs().RunModal(dialog), QDialog::Accepted);
    EXPECT_EQ(dialog.WrittenFile(), file);
    const QByteArray bytes = DataDir.Read(QStringLiteral("export.csv"));
    EXPECT_TRUE(bytes.startsWith("file,gender,age,test_date,missing_answers,RDQ,"));
    // Wide format writes one header line plus one line per case: 1 + 3 = 4 CRLF endings.
    EXPECT_EQ(bytes.count("\r\n"), 4);
    // Without cbWithNames no personal names reach the file.
    EXPECT_FALSE(bytes.contains("Müller"));
}

TEST_F(ExportWindowTest, ABareFileNameLandsInTheDataDirectory)
{
    TdlgExport dialog(Session());
    const QString file = DataDir.File(QStringLiteral("studie.csv"));
    ScriptedDialogs().ExpectModal(QStringLiteral("dlgExport"), [&](QDialog& d) {
        Find<QLineEdit>(&d, QStringLiteral("edFile"))->setText(QStringLiteral("studie.csv"));
        ScriptedDialogs().ExpectInform(QStringLiteral("3 Fälle wurden nach %1 exportiert (3 Zeilen).").arg(file));
        Click(&d, QStringLiteral("btOk"));
    });
    EXPECT_EQ(Dialogs().RunModal(dialog), QDialog::Accepted);
    EXPECT_FALSE(DataDir.Read(QStringLiteral("studie.csv")).isEmpty());
    // A name without a directory is resolved against the data directory, not against the process's
    // current directory.
    EXPECT_FALSE(QFile::exists(QDir::current().filePath(QStringLiteral("studie.csv"))));
}

TEST_F(ExportWindowTest, AsksBeforeItReplacesAFileAndWritesTheChosenTable)
{
    DataDir.Write(QStringLiteral("alt.csv"), QByteArray("alt"));
    const QString file = DataDir.File(QStringLiteral("alt.csv"));
    const QString question = QStringLiteral("Die Datei %1 besteht bereits. Soll sie ersetzt werden?").arg(file);
    TdlgExport dialog(Session());
    ScriptedDialogs().ExpectModal(QStringLiteral("dlgExport"), [&](QDialog& d) {
        Find<QLineEdit>(&d, QStringLiteral("edFile"))->setText(file);
        Find<QRadioButton>(&d, QStringLiteral("rbLong"))->setChecked(true);
        Find<QCheckBox>(&d, QStringLiteral("cbExcel"))->setChecked(true);
        Find<QCheckBox>(&d, QStringLiteral("cbWithNames"))->setChecked(true);
        // Answering No keeps the dialog open and leaves the old file untouched; the script then
        // clicks again and answers Yes.
        ScriptedDialogs().ExpectYesNo(question, false);
        Click(&d, QStringLiteral("btOk"));
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(DataDir.Read(QStringLiteral("alt.csv")), QByteArray("alt"));

        ScriptedDialogs().ExpectYesNo(question, true);
        // Long format writes one line per case, situation and dimension: 3 × 2 × 3 = 18.
        ScriptedDialogs().ExpectInform(QStringLiteral("3 Fälle wurden nach %1 exportiert (18 Zeilen).").arg(file));
        Click(&d, QStringLiteral("btOk"));
    });
    EXPECT_EQ(Dialogs().RunModal(dialog), QDialog::Accepted);
    const QByteArray bytes = DataDir.Read(QStringLiteral("alt.csv"));
    // cbExcel switches to a semicolon separator with a leading UTF-8 byte-order mark, and
    // cbWithNames adds the name and birth-date columns before situation, dimension and score.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"
                                 "file;gender;age;test_date;missing_answers;last_name;first_name;"
                                 "birth_date;situation;dimension;score\r\n"));
    EXPECT_TRUE(bytes.contains(";Müller;"));
}

TEST_F(ExportWindowTest, TheDirectoryButtonKeepsTheFileName)
{
    QTemporaryDir elsewhere;
    TdlgExport dialog(Session());
    ScriptedDialogs().ExpectModal(QStringLiteral("dlgExport"), [&](QDialog& d) {
        ScriptedDialogs().ExpectDirectory(elsewhere.path());
        Click(&d, QStringLiteral("btDirectory"));
        EXPECT_EQ(Find<QLineEdit>(&d, QStringLiteral("edFile"))->text(),
                  QDir::toNativeSeparators(elsewhere.path() + QStringLiteral("/export.csv")));
        Find<QLineEdit>(&d, QStringLiteral("edFile"))->clear();
        ScriptedDialogs().ExpectInform(QStringLiteral("Bitte geben Sie die Datei an, in die exportiert werden soll."));
        // An empty file field only brings up the information box and writes nothing, so the run
        // ends Rejected.
        Click(&d, QStringLiteral("btOk"));
    });
    EXPECT_EQ(Dialogs().RunModal(dialog), QDialog::Rejected);
    EXPECT_TRUE(dialog.WrittenFile().isEmpty());
}

TEST_F(ExportWindowTest, TheFilterChoosesTheCases)
{
    Session().Data->Filter->Pattern = QStringLiteral("???wpre");
    TdlgExport dialog(Session());
    ScriptedDialogs().ExpectModal(QStringLiteral("dlgExport"), [&](QDialog& d) {
        Find<QCheckBox>(&d, QStringLiteral("cbUseFilter"))->setChecked(true);
        ScriptedDialogs().ExpectInform(QStringLiteral("1 Fall wurde nach %1 exportiert (1 Zeile).")
                                           .arg(DataDir.File(QStringLiteral("export.csv"))));
        Click(&d, QStringLiteral("btOk"));
    });
    Dialogs().RunModal(dialog);
    EXPECT_TRUE(DataDir.Read(QStringLiteral("export.csv")).contains("\r\n012wpre.itm,w,"));
}

}  // namespace
