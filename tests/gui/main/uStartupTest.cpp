#include "gui/main/uStartup.h"
#include "support/ui/WindowTestSupport.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>

namespace {

class StartupTest : public TWindowTest {};

TEST(Startup, QtsStandardButtonsSpeakGermanOnceItsTranslationsAreInstalled)
{
    // Where Qt's translations are missing the program carries on in English.
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    EXPECT_FALSE(InstallQtTranslations(empty.path()));

    ASSERT_TRUE(InstallQtTranslations()) << "qtbase_de.qm not found (Debian: qt6-translations-l10n)";
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::Ok);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QStringLiteral("&Ja"));
    EXPECT_EQ(box.button(QMessageBox::No)->text(), QStringLiteral("&Nein"));
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Abbrechen"));
    EXPECT_EQ(box.button(QMessageBox::Ok)->text(), QStringLiteral("OK"));
}

TEST_F(StartupTest, AnOptionsFileThatCannotBeReadEndsTheProgramWithItsMessage)
{
    DataDir.Write(QStringLiteral("optio.dll"), "MERLA Optionen\r\nvom 1.1.2026:\r\nSituationenzahl: 6\r\n");
    ScriptedDialogs().ExpectOkCancel(QStringLiteral("MERLA Fehlermeldung: Dimensionenzahl fehlt in %1optio.dll; "
                                                    "Bitte korrigieren Sie die Datei!")
                                         .arg(DataDir.Path()),
                                     true, MessageCaption);
    EXPECT_EQ(RunProgram(), 1);
}

TEST(Startup, WithoutADisplayTheProgramSaysSoInOneLine)
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(MERLA_PROGRAM_PATH), {});
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitCode(), 1);
    const QString error = QString::fromUtf8(program.readAllStandardError());
    EXPECT_EQ(error.count(QLatin1Char('\n')), 1) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("kein Bildschirm"))) << error.toStdString();
}

}  // namespace
