/*
 * Covers the norm-table dialog, which builds norm files named after edName from the cases of the
 * data directory. btPreview computes the sample and lists the files it would write, marking those
 * that already exist; btOk is enabled only while a preview matches the current choices, and
 * nothing is written before btOk. Writing asks once about all existing files, and declining writes
 * none of the set. With cbPrePost the dialog pairs pre and post measurements instead of single
 * cases and writes a larger set of files.
 */
#include "gui/group/GroupWindowSupport.h"

#include "gui/group/uNormTables.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

class NormTablesWindowTest : public GroupWindowTest {
protected:
    static QString Preview(QDialog& d) { return Find<QPlainTextEdit>(&d, QStringLiteral("memPreview"))->toPlainText(); }
    // btOk being enabled is how the dialog signals that a valid preview stands.
    static bool CanWrite(QDialog& d) { return Find<QPushButton>(&d, QStringLiteral("btOk"))->isEnabled(); }
};

TEST_F(NormTablesWindowTest, ShowsTheSampleAndTheFilesBeforeItWritesThem)
{
    TdlgNormTables dialog(Session());
    ScriptedDialogs().ExpectModal(QStringLiteral("dlgNormTables"), [&](QDialog& d) {
        // No preview has run yet, so writing is blocked.
        EXPECT_FALSE(CanWrite(d));
        Find<QLineEdit>(&d, QStringLiteral("edName"))->setText(QStringLiteral("klinik"));
        Find<QLineEdit>(&d, QStringLiteral("edDescription"))->setText(QStringLiteral("Klinik 2026"));
        Click(&d, QStringLiteral("btPreview"));
        const QString preview = Preview(d);
        EXPECT_TRUE(preview.startsWith(QStringLiteral("Stichprobe: n = 2 Fälle\nGeschlecht: 1 männlich, 1 weiblich\n"
                                                      "Alter bei der Testung: ")))
            << preview.toStdString();
        // 007mpre has unanswered items, so by default 2 of the 3 cases remain.
        EXPECT_TRUE(preview.contains(QStringLiteral("Wegen fehlender Antworten ausgelassen: 1")));
        EXPECT_TRUE(preview.contains(QStringLiteral("  tw_klinik.mea (n = 2)\n  tw_klinik.dev (n = 2)\n")));
        EXPECT_TRUE(preview.contains(QStringLiteral("  ic_klinik.dev (n = 2)")));
        // The preview has only listed the files; none exists on disk yet.
        EXPECT_TRUE(FilesLike(QStringLiteral("*_klinik.*")).isEmpty());
        EXPECT_TRUE(CanWrite(d));

        ScriptedDialogs().ExpectInform(QStringLiteral("6 Normdateien wurden in %1 geschrieben.").arg(DataDir.Path()));
        Click(&d, QStringLiteral("btOk"));
    });
    EXPECT_EQ(Dialogs().RunModal(dialog), QDialog::Accepted);
    // Six files: the prefixes ic, sw and tw, each with a .dev and a .mea file, sorted by name.
    EXPECT_EQ(FilesLike(QStringLiteral("*_klinik.*")),
              (QStringList{"ic_klinik.dev", "ic_klinik.mea", "sw_klinik.dev", "sw_klinik.mea", "tw_klinik.dev",
                           "tw_klinik.mea"}));
    // The written file carries the description together with the sample size.
    EXPECT_TRUE(DataDir.Read(QStringLiteral("tw_klinik.mea")).contains("Klinik 2026 (n = 2)"));
}

TEST_F(NormTablesWindowTest, AChangedChoiceNeedsANewPreviewAndExistingFilesAreReplacedOnlyWhenAllowed)
{
    DataDir.Write(QStringLiteral("sw_k.mea"), QByteArray("alt"));
    TdlgNormTables dialog(Session());
    ScriptedDialogs().ExpectModal(QStringLiteral("dlgNormTables"), [&](QDialog& d) {
        Find<QLineEdit>(&d, QStringLiteral("edName"))->setText(QStringLiteral("k"));
        Click(&d, QStringLiteral("btPreview"));
        // The existing sw_k.mea is flagged in the preview already, before any question is asked.
        EXPECT_TRUE(Preview(d).contains(QStringLiteral("  sw_k.mea (n = 2) - besteht bereits")));
        Find<QCheckBox>(&d, QStringLiteral("cbIncludeIncomplete"))->setChecked(true);
        // Changing a choice invalidates the preview, so btOk stays disabled until btPreview runs
        // again.
        EXPECT_FALSE(CanWrite(d));
        Click(&d, QStringLiteral("btPreview"));
        // With incomplete cases included, the sample grows from 2 to 3.
        EXPECT_TRUE(Preview(d).startsWith(QStringLiteral("Stichprobe: n = 3 Fälle")));

        const QString question = QStringLiteral("Die Dateien sw_k.mea bestehen bereits. Sollen sie ersetzt werden?");
        ScriptedDialogs().ExpectYesNo(question, false);
        Click(&d, QStringLiteral("btOk"));
        EXPECT_EQ(DataDir.Read(QStringLiteral("sw_k.mea")), QByteArray("alt"));
        // Declining the replacement writes none of the six files, not only the one that exists.
        EXPECT_TRUE(FilesLike(QStringLiteral("tw_k.*")).isEmpty());

        ScriptedDialogs().ExpectYesNo(question, true);
        ScriptedDialogs().ExpectInform(QStringLiteral("6 Normdateien wurden in %1 geschrieben.").arg(DataDir.Path()));
        Click(&d, QStringLiteral("btOk"));
    });
    EXPECT_EQ(Dialogs().RunModal(dialog), QDialog::Accepted);
    // The replaced file now holds the heading computed from the larger sample of 3.
    EXPECT_TRUE(DataDir.Read(QStringLiteral("sw_k.mea")).contains("k (n = 3)"));
    EXPECT_EQ(dialog.WrittenFiles().size(), 6);
}

TEST_F(NormTablesWindowTest, TooFewCasesOrNoNameWriteNothing)
{
    // Leaves 007mpre and 007mpost, and 007mpre is incomplete, so only one complete case remains.
    QFile::remove(DataDir.File(QStringLiteral("012wpre.itm")));
    TdlgNormTables dialog(Session());
    ScriptedDialogs().ExpectModal(QStringLiteral("dlgNormTables"), [&](QDialog& d) {
        ScriptedDialogs().ExpectInform(QStringLiteral("Bitte geben Sie einen Namen für die Normdateien an."));
        Click(&d, QStringLiteral("btPreview"));
        // A space is outside the allowed characters, so the name is rejected with an error before
        // any computation.
        Find<QLineEdit>(&d, QStringLiteral("edName"))->setText(QStringLiteral("a b"));
        ScriptedDialogs().ExpectError(
            QStringLiteral("Ungültiger Name für Normtabellen: \"a b\". Erlaubt sind Buchstaben "
                           "ohne Umlaute, Ziffern, \"_\" und \"-\" (höchstens 60 Zeichen)."));
        Click(&d, QStringLiteral("btPreview"));
        Find<QLineEdit>(&d, QStringLiteral("edName"))->setText(QStringLiteral("ab"));
        ScriptedDialogs().ExpectError(
            QStringLiteral("Für Normtabellen werden mindestens zwei vollständige Fälle gebraucht "
                           "(gefunden: 1). Es wurde nichts geschrieben."));
        Click(&d, QStringLiteral("btPreview"));
        // None of the three failed previews enables writing, so the run ends Rejected with no
        // files.
        EXPECT_FALSE(CanWrite(d));
    });
    EXPECT_EQ(Dialogs().RunModal(dialog), QDialog::Rejected);
    EXPECT_TRUE(FilesLike(QStringLiteral("*_ab.*")).isEmpty());
}

TEST_F(NormTablesWindowTest, PrePostNormsFromPairs)
{
    // These copies give 007, 012 and 020 each a pre and a post file, three candidate pairs in all.
    CopyFixture(QStringLiteral("007mpost.itm"), QStringLiteral("012wpost.itm"));
    CopyFixture(QStringLiteral("007mpost.itm"), QStringLiteral("020wpre.itm"));
    CopyFixture(QStringLiteral("012wpre.itm"), QStringLiteral("020wpost.itm"));
    TdlgNormTables dialog(Session());
    ScriptedDialogs().ExpectModal(QStringLiteral("dlgNormTables"), [&](QDialog& d) {
        // The pre and post fields stay disabled until cbPrePost is checked.
        EXPECT_FALSE(Find<QLineEdit>(&d, QStringLiteral("edPre"))->isEnabled());
        Find<QLineEdit>(&d, QStringLiteral("edName"))->setText(QStringLiteral("pp"));
        Find<QCheckBox>(&d, QStringLiteral("cbPrePost"))->setChecked(true);
        Find<QLineEdit>(&d, QStringLiteral("edPre"))->setText(QStringLiteral("pre"));
        ScriptedDialogs().ExpectInform(QStringLiteral("Bitte geben Sie die Prä- und die Post-Messung an (Kennung wie "
                                                      "\"pre\" oder ein Muster wie \"???mt1*\")."));
        // Only the pre field is filled, so the preview stops with a request for both.
        Click(&d, QStringLiteral("btPreview"));
        Find<QLineEdit>(&d, QStringLiteral("edPost"))->setText(QStringLiteral("post"));
        Click(&d, QStringLiteral("btPreview"));
        // In paired mode the preview counts measurement pairs rather than cases, here 2 of the
        // three candidates, and adds a tc file.
        EXPECT_TRUE(Preview(d).startsWith(QStringLiteral("Stichprobe: n = 2 Messpaare")));
        EXPECT_TRUE(Preview(d).contains(QStringLiteral("  tc_pp.cor (n = 2)")));
        ScriptedDialogs().ExpectInform(QStringLiteral("35 Normdateien wurden in %1 geschrieben.").arg(DataDir.Path()));
        Click(&d, QStringLiteral("btOk"));
    });
    EXPECT_EQ(Dialogs().RunModal(dialog), QDialog::Accepted);
    EXPECT_EQ(FilesLike(QStringLiteral("*_pp.*")).size(), 35);
}

}  // namespace
