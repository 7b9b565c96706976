#include "gui/settings/uDataDirDialog.h"
#include "support/ui/WindowTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

const QString CreateFailed =
    QStringLiteral("Das Verzeichnis kann nicht erstellt werden.Bitte prüfen Sie den Namen. Es kann immer nur ein "
                   "Unterverzeichnis gleichzeitig erstellt werden.");

std::string Std(const QString& text) { return text.toStdString(); }

class DataDirDialogTest : public TWindowTest {
protected:
    // The data directory as the main window passes it: no trailing separator.
    QString Current() const { return WithoutSeparator(DataDir.Path()); }
    QString Below(const QString& name) const { return Current() + QLatin1Char('/') + name; }

    int Run(TDataDirDialog& dialog, std::function<void(QDialog&)> drive)
    {
        ScriptedDialogs().ExpectModal(QStringLiteral("DataDirDialog"), std::move(drive));
        return Dialogs().RunModal(dialog);
    }

    static QTreeWidget* Tree(QDialog& d) { return Find<QTreeWidget>(&d, QStringLiteral("dlbDataDir")); }
    static QString Shown(QDialog& d) { return Find<QLabel>(&d, QStringLiteral("lblDataDir"))->text(); }
    static QStringList Files(QDialog& d)
    {
        auto* list = Find<QListWidget>(&d, QStringLiteral("flbDataDir"));
        QStringList names;
        for (int i = 0; i < list->count(); ++i)
            names.append(list->item(i)->text());
        return names;
    }
    // The names listed below the selected directory.
    static QStringList Children(QDialog& d)
    {
        QStringList names;
        QTreeWidgetItem* item = Tree(d)->currentItem();
        for (int i = 0; item && i < item->childCount(); ++i)
            names.append(item->child(i)->text(0));
        return names;
    }
    static QTreeWidgetItem* Child(QDialog& d, const QString& name)
    {
        QTreeWidgetItem* item = Tree(d)->currentItem();
        for (int i = 0; item && i < item->childCount(); ++i)
            if (item->child(i)->text(0) == name)
                return item->child(i);
        throw std::runtime_error("no subdirectory " + name.toStdString() + " listed");
    }
    static void ClickItem(QDialog& d, QTreeWidgetItem* item)
    {
        QTreeWidget* tree = Tree(d);
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    }
    static void CreateSubdirectory(QDialog& d, const QString& name)
    {
        auto* edit = Find<QLineEdit>(&d, QStringLiteral("edDataDir"));
        edit->setText(name);
        Click(&d, QStringLiteral("btCreateDir"));
    }
};

TEST_F(DataDirDialogTest, OpensOnTheCurrentDirectoryWithItsFiles)
{
    DataDir.Write(QStringLiteral("b.itm"), "x");
    DataDir.Write(QStringLiteral("A.txt"), "x");
    ASSERT_TRUE(QDir(Current()).mkdir(QStringLiteral("zweite")));
    ASSERT_TRUE(QDir(Current()).mkdir(QStringLiteral("Erste")));

    TDataDirDialog dialog;
    dialog.SetDirectory(Current());
    const int result = Run(dialog, [&](QDialog& d) {
        EXPECT_EQ("MERLA für Windows - Datenverzeichnis wählen", Std(d.windowTitle()));
        EXPECT_EQ(Std(QDir::toNativeSeparators(Current())), Std(Shown(d)));
        EXPECT_EQ((QStringList{"A.txt", "b.itm"}), Files(d));
        EXPECT_EQ((QStringList{"Erste", "zweite"}), Children(d));
        EXPECT_TRUE(Tree(d)->currentItem()->isExpanded());
        EXPECT_TRUE(Find<QCheckBox>(&d, QStringLiteral("cbReadOptions"))->isChecked());
        EXPECT_EQ("Optionen nach Verzeichniswechsel neu einlesen",
                  Std(Find<QCheckBox>(&d, QStringLiteral("cbReadOptions"))->text()));
        EXPECT_EQ("Über&nehmen", Std(Find<QPushButton>(&d, QStringLiteral("btOk"))->text()));
        EXPECT_EQ("A&bbrechen", Std(Find<QPushButton>(&d, QStringLiteral("btCancel"))->text()));
        // The starting places stand where the drives stood: the roots, then home.
        auto* places = Find<QComboBox>(&d, QStringLiteral("dcbDataDir"));
        ASSERT_GE(places->count(), 2);
        EXPECT_EQ(Std(QDir::toNativeSeparators(QDir::rootPath())), Std(places->itemText(0)));
        Click(&d, QStringLiteral("btOk"));
    });
    EXPECT_EQ(QDialog::Accepted, result);
    EXPECT_EQ(Std(QDir::toNativeSeparators(Current())), Std(dialog.Directory()));
    EXPECT_TRUE(dialog.ReloadOptions());
}

TEST_F(DataDirDialogTest, ClickingASubdirectorySelectsIt)
{
    ASSERT_TRUE(QDir(Current()).mkpath(QStringLiteral("neu/tiefer")));
    QFile(Below(QStringLiteral("neu/fall.itm"))).open(QIODevice::WriteOnly);

    TDataDirDialog dialog;
    dialog.SetDirectory(DataDir.Path());  // a trailing separator is fine too
    Run(dialog, [&](QDialog& d) {
        ClickItem(d, Child(d, QStringLiteral("neu")));
        EXPECT_EQ(Std(QDir::toNativeSeparators(Below(QStringLiteral("neu")))), Std(Shown(d)));
        EXPECT_EQ(QStringList{QStringLiteral("fall.itm")}, Files(d));
        // Opening the entry lists what lies below it.
        Tree(d)->currentItem()->setExpanded(true);
        EXPECT_EQ(QStringList{QStringLiteral("tiefer")}, Children(d));
        Click(&d, QStringLiteral("btOk"));
    });
    EXPECT_EQ(Std(QDir::toNativeSeparators(Below(QStringLiteral("neu")))), Std(dialog.Directory()));
}

TEST_F(DataDirDialogTest, ADirectoryThatIsGoneSelectsItsNearestParent)
{
    TDataDirDialog dialog;
    dialog.SetDirectory(Below(QStringLiteral("fehlt/auch")));
    Run(dialog, [&](QDialog& d) {
        EXPECT_EQ(Std(QDir::toNativeSeparators(Current())), Std(Shown(d)));
        Click(&d, QStringLiteral("btCancel"));
    });
    EXPECT_EQ(Std(QDir::toNativeSeparators(Current())), Std(dialog.Directory()));
}

TEST_F(DataDirDialogTest, ASubdirectoryIsMadeOneLevelAtATime)
{
    ASSERT_TRUE(QDir(Current()).mkdir(QStringLiteral("da")));
    struct TCase {
        const char* Name;
        bool Made;
    };
    const TCase cases[] = {{"neu", true},  {"a\\b", false}, {"a/b", false},   {"", false},
                           {"neu", false}, {"..", false},   {"da/drin", true}};
    TDataDirDialog dialog;
    dialog.SetDirectory(Current());
    const int result = Run(dialog, [&](QDialog& d) {
        auto* edit = Find<QLineEdit>(&d, QStringLiteral("edDataDir"));
        for (const TCase& c : cases) {
            if (!c.Made)
                ScriptedDialogs().ExpectError(CreateFailed, MessageCaption);
            CreateSubdirectory(d, QString::fromUtf8(c.Name));
            // A made one empties the field; a refused name stays for correction.
            EXPECT_EQ(c.Made ? "" : c.Name, Std(edit->text())) << c.Name;
            // The selection stays where it was.
            EXPECT_EQ(Std(QDir::toNativeSeparators(Current())), Std(Shown(d))) << c.Name;
        }
        EXPECT_EQ((QStringList{"da", "neu"}), Children(d));
        Click(&d, QStringLiteral("btCancel"));
    });
    // Cancelling keeps what was made, and changes nothing else.
    EXPECT_EQ(QDialog::Rejected, result);
    EXPECT_TRUE(QFileInfo(Below(QStringLiteral("neu"))).isDir());
    EXPECT_TRUE(QFileInfo(Below(QStringLiteral("da/drin"))).isDir());
    EXPECT_FALSE(QFileInfo(Below(QStringLiteral("a"))).exists());
    EXPECT_EQ(QStringList({QStringLiteral("da"), QStringLiteral("neu")}), ListSubdirectories(Current()));
}

TEST_F(DataDirDialogTest, EnterInTheNameFieldMakesTheSubdirectoryAndKeepsTheDialogOpen)
{
    TDataDirDialog dialog;
    dialog.SetDirectory(Current());
    Run(dialog, [&](QDialog& d) {
        auto* edit = Find<QLineEdit>(&d, QStringLiteral("edDataDir"));
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("daten2"));
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(QStringList{QStringLiteral("daten2")}, Children(d));
        ClickItem(d, Child(d, QStringLiteral("daten2")));
        Click(&d, QStringLiteral("btOk"));
    });
    EXPECT_EQ(Std(QDir::toNativeSeparators(Below(QStringLiteral("daten2")))), Std(dialog.Directory()));
}

TEST_F(DataDirDialogTest, TheReadOptionsChoiceIsTickedAgainOnEveryShowing)
{
    TDataDirDialog dialog;
    dialog.SetDirectory(Current());
    Run(dialog, [&](QDialog& d) {
        Click(&d, QStringLiteral("cbReadOptions"));
        Click(&d, QStringLiteral("btOk"));
    });
    EXPECT_FALSE(dialog.ReloadOptions());

    Run(dialog, [&](QDialog& d) {
        EXPECT_TRUE(Find<QCheckBox>(&d, QStringLiteral("cbReadOptions"))->isChecked());
        Click(&d, QStringLiteral("btOk"));
    });
    EXPECT_TRUE(dialog.ReloadOptions());
}

TEST_F(DataDirDialogTest, AStartingPlaceShowsTheTreeFromThere)
{
    TDataDirDialog dialog;
    dialog.SetDirectory(Current());
    Run(dialog, [&](QDialog& d) {
        auto* places = Find<QComboBox>(&d, QStringLiteral("dcbDataDir"));
        const int home = places->findText(QDir::toNativeSeparators(QDir::homePath()));
        ASSERT_GE(home, 0);
        places->setCurrentIndex(home);
        Q_EMIT places->activated(home);
        EXPECT_EQ(Std(QDir::toNativeSeparators(QDir::homePath())), Std(Shown(d)));
        EXPECT_EQ(1, Tree(d)->topLevelItemCount());

        places->setCurrentIndex(0);
        Q_EMIT places->activated(0);
        EXPECT_EQ(Std(QDir::toNativeSeparators(QDir::rootPath())), Std(Shown(d)));
        Click(&d, QStringLiteral("btOk"));
    });
    EXPECT_EQ(Std(QDir::toNativeSeparators(QDir::rootPath())), Std(dialog.Directory()));
}

TEST_F(DataDirDialogTest, ConfinedToARootNothingElseCanBeReached)
{
    // The data directory and a sibling of it in one folder; the dialog may
    // only see the data directory's tree.
    const QString sibling = Current() + QStringLiteral("_nebenan");
    ASSERT_TRUE(QDir().mkpath(sibling));
    ASSERT_TRUE(QDir(Current()).mkpath(QStringLiteral("unter/tiefer")));
    TDataDirDialog dialog;
    dialog.SetDirectory(Below(QStringLiteral("unter")));
    dialog.SetRoots({Current()});
    Run(dialog, [&](QDialog& d) {
        auto* places = Find<QComboBox>(&d, QStringLiteral("dcbDataDir"));
        ASSERT_EQ(1, places->count());
        EXPECT_EQ(Std(QDir::toNativeSeparators(Current())), Std(places->itemText(0)));
        // The selection made before stays, now in the confined tree.
        EXPECT_EQ(Std(QDir::toNativeSeparators(Below(QStringLiteral("unter")))), Std(Shown(d)));
        ASSERT_EQ(1, Tree(d)->topLevelItemCount());
        EXPECT_EQ(Std(QDir::toNativeSeparators(Current())), Std(Tree(d)->topLevelItem(0)->text(0)));
        EXPECT_EQ(QStringList{QStringLiteral("tiefer")}, Children(d));
        Click(&d, QStringLiteral("btCancel"));
    });

    // A directory outside the root opens on the root itself.
    for (const QString& outside : {sibling, QDir::rootPath(), QDir::homePath()}) {
        dialog.SetDirectory(outside);
        Run(dialog, [&](QDialog& d) {
            EXPECT_EQ(Std(QDir::toNativeSeparators(Current())), Std(Shown(d))) << Std(outside);
            Click(&d, QStringLiteral("btOk"));
        });
        EXPECT_EQ(Std(QDir::toNativeSeparators(Current())), Std(dialog.Directory()));
    }
}

}  // namespace
