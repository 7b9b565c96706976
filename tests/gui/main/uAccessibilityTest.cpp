// What a screen reader finds in the windows. Each window is walked through
// the accessibility interface, the way assistive technology and test robots
// see it, in the states that matter: every text a label or a group shows is
// read (as the name or the value of its node), and every control a user
// operates has a name.

#include "gui/case/uCopyBioDataDlg.h"
#include "gui/case/uFileGenderSelection.h"
#include "gui/main/umain.h"
#include "gui/tablet/uTablet.h"
#include "support/ui/CaseWindowSupport.h"
#include "tablet/TabletSettings.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace {

// One node of the accessible tree.
struct TNode {
    QObject* Object = nullptr;
    QAccessible::Role Role = QAccessible::NoRole;
    QString Name;
    QString Value;
    QString Description;
    bool Invisible = false;
};

bool IsItemView(QAccessible::Role role)
{
    return role == QAccessible::List || role == QAccessible::Table || role == QAccessible::Tree;
}

// The nodes below and including node. The cells of lists, tables and trees
// are left out: no label lives in them, and the options grids alone have
// thousands.
void Walk(QAccessibleInterface* node, QList<TNode>& tree, QSet<QAccessibleInterface*>& seen)
{
    if (!node || !node->isValid() || seen.contains(node))
        return;
    seen.insert(node);
    tree.append({node->object(), node->role(), node->text(QAccessible::Name), node->text(QAccessible::Value),
                 node->text(QAccessible::Description), node->state().invisible != 0});
    if (IsItemView(node->role()))
        return;
    for (int n = 0; n < node->childCount(); ++n)
        Walk(node->child(n), tree, seen);
}

QList<TNode> AccessibleTree(QWidget& window)
{
    QList<TNode> tree;
    QSet<QAccessibleInterface*> seen;
    Walk(QAccessible::queryAccessibleInterface(&window), tree, seen);
    return tree;
}

// A shortcut marker is not read: "&Datei:" is heard as "Datei:".
QString WithoutShortcutMarks(QString text)
{
    static const QString marker = QStringLiteral("\x01");
    return text.replace(QStringLiteral("&&"), marker).remove(QLatin1Char('&')).replace(marker, QStringLiteral("&"));
}

// The text a label shows, as a reader should hear it.
QString ShownText(const QLabel& label)
{
    QString text = label.text();
    if (label.textFormat() == Qt::RichText || (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(text))) {
        QTextDocument document;
        document.setHtml(text);
        text = document.toPlainText();
    }
    return label.buddy() ? WithoutShortcutMarks(text) : text;
}

// The labels and group boxes on the screen, each with the text it shows.
QList<std::pair<QWidget*, QString>> ShownTexts(QWidget& window)
{
    QList<std::pair<QWidget*, QString>> shown;
    for (QLabel* label : window.findChildren<QLabel*>())
        if (label->isVisible() && !label->text().trimmed().isEmpty())
            shown.append({label, ShownText(*label)});
    for (QGroupBox* box : window.findChildren<QGroupBox*>())
        if (box->isVisible() && !box->title().trimmed().isEmpty())
            shown.append({box, WithoutShortcutMarks(box->title())});
    return shown;
}

// What a user works: a control of these roles must say what it is.
bool IsOperated(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::List:
    case QAccessible::Table:
    case QAccessible::Tree:
    case QAccessible::PageTab:
    case QAccessible::MenuItem: return true;
    default: return false;
    }
}

std::string Describe(const QObject* object)
{
    if (!object)
        return "(no object)";
    return std::string(object->metaObject()->className()) + " \"" + object->objectName().toStdString() + '"';
}

// The checks on the window as it is now.
void ExpectReadable(QWidget& window)
{
    SCOPED_TRACE("window " + window.objectName().toStdString());
    const QList<TNode> tree = AccessibleTree(window);
    ASSERT_FALSE(tree.isEmpty());

    for (const auto& [widget, text] : ShownTexts(window)) {
        bool inTree = false, read = false;
        for (const TNode& node : tree)
            if (node.Object == widget) {
                inTree = true;
                read = read || node.Name.contains(text) || node.Value.contains(text);
            }
        EXPECT_TRUE(inTree) << Describe(widget) << " is not in the accessible tree";
        if (inTree)
            EXPECT_TRUE(read) << Describe(widget) << " shows \"" << text.toStdString() << "\", a reader hears \""
                              << QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name).toStdString()
                              << '"';
    }

    for (const TNode& node : tree)
        if (IsOperated(node.Role) && !node.Invisible)
            EXPECT_FALSE(node.Name.trimmed().isEmpty())
                << Describe(node.Object) << " of role " << node.Role << " has no name";
}

// The window once per page of each of its tab widgets, so that the labels of
// every page are looked at while they are shown.
void ExpectReadableOnEveryPage(QWidget& window)
{
    ExpectReadable(window);
    for (QTabWidget* tabs : window.findChildren<QTabWidget*>()) {
        if (!tabs->isVisible())
            continue;
        const int first = tabs->currentIndex();
        for (int page = 0; page < tabs->count(); ++page) {
            if (page == first || !tabs->isTabEnabled(page) || !tabs->isTabVisible(page))
                continue;
            SCOPED_TRACE("page " + tabs->tabText(page).toStdString());
            tabs->setCurrentIndex(page);
            ExpectReadable(window);
        }
        tabs->setCurrentIndex(first);
    }
}

QString Description(QWidget& window, const QString& name)
{
    return QAccessible::queryAccessibleInterface(Find<QWidget>(&window, name))->text(QAccessible::Description);
}

class AccessibilityTest : public TWindowTest {
protected:
    // The fixture directory: settings with free slots, three cases (two of
    // person 007) and comparison files.
    void CopyFixtureDirectory()
    {
        const QDir fixture(FixturePath(QStringLiteral("cli")));
        for (const QString& name : fixture.entryList(QDir::Files)) {
            QFile file(fixture.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            DataDir.Write(name, file.readAll());
        }
    }

    void OpenRecentCase(TMain& main, const QString& name)
    {
        AddRecentFile(DataDir.File(name));
        main.UpdateRecentMenu(false);
        Find<QMenu>(&main, QStringLiteral("Merla1"))->actions().at(main.RecentBase)->trigger();
        ASSERT_EQ(main.CaseState, 1);
    }

    // The entry of a menu by its caption, for the entries without a name.
    static QAction* MenuEntry(TMain& main, const QString& menu, const QString& caption)
    {
        for (QAction* action : Find<QMenu>(&main, menu)->actions())
            if (action->text() == caption)
                return action;
        throw std::runtime_error("no menu entry " + caption.toStdString());
    }
};

TEST_F(AccessibilityTest, TheMainWindowReadsWhichCaseIsOpen)
{
    CopyFixtureDirectory();
    TMain main(Session());
    main.show();
    {
        SCOPED_TRACE("no case");
        ExpectReadable(main);
    }
    OpenRecentCase(main, QStringLiteral("007mpre.itm"));
    {
        SCOPED_TRACE("case open");
        ExpectReadable(main);
    }
    EXPECT_EQ(Description(main, QStringLiteral("memPersData")), QStringLiteral("Geöffneter Fall"));
}

TEST_F(AccessibilityTest, TheSecondDeviceWindowReadsItsStateAndNamesItsControls)
{
    TTabletSettings loopback;
    loopback.Address = QHostAddress(QHostAddress::LocalHost);
    loopback.Port = 0;
    loopback.Save();
    MakeOpenCase(Session(), QStringLiteral("004wtab.itm"));
    TMain main(Session());
    main.show();
    main.SetCaseState(1);
    Find<QAction>(&main, QStringLiteral("Zweitgeraet1"))->trigger();
    auto* window = Find<TdlgTablet>(&main, QStringLiteral("dlgTablet"));
    {
        SCOPED_TRACE("waiting for the device");
        ExpectReadable(*window);
    }
    Click(window, QStringLiteral("btPause"));
    {
        SCOPED_TRACE("paused");
        ExpectReadable(*window);
    }
    EXPECT_EQ(Description(*window, QStringLiteral("lblState")), QStringLiteral("Zustand"));
}

TEST_F(AccessibilityTest, TheQuestionnaireReadsItsSituationAndItem)
{
    TOptionsClass options;
    options.SituationCount = 2;
    options.DimensionCount = 2;
    options.ItemCount = 2;
    options.WriteOptions();
    TMain main(Session());
    main.show();

    ScriptedDialogs().ExpectModal(QStringLiteral("dlgPersData"), [](QDialog& d) {
        ExpectReadable(d);
        Find<QLineEdit>(&d, QStringLiteral("edName"))->setText(QStringLiteral("Meier"));
        Find<QLineEdit>(&d, QStringLiteral("edSurname"))->setText(QStringLiteral("Anna"));
        Find<QLineEdit>(&d, QStringLiteral("edDoB"))->setText(QStringLiteral("03.04.1985"));
        Find<QRadioButton>(&d, QStringLiteral("rbFemale"))->click();
        Click(&d, QStringLiteral("btOk"));
    });
    ScriptedDialogs().ExpectModal(QStringLiteral("dlgQuestions"), [](QDialog& d) {
        ASSERT_FALSE(Find<QLabel>(&d, QStringLiteral("lblItem"))->text().isEmpty());
        {
            SCOPED_TRACE("first item");
            ExpectReadable(d);
        }
        EXPECT_EQ(Description(d, QStringLiteral("lblSituation")), QStringLiteral("Situation"));
        EXPECT_EQ(Description(d, QStringLiteral("lblItem")), QStringLiteral("Aussage"));
        Click(&d, QStringLiteral("btIdx_2"));
        Click(&d, QStringLiteral("btBack"));
        {
            SCOPED_TRACE("back at the answered item");
            ExpectReadable(d);
        }
        Click(&d, QStringLiteral("btCancel"));
    });
    Find<QAction>(&main, QStringLiteral("Fragenbeantworten1"))->trigger();
    EXPECT_EQ(main.CaseState, 1);
}

TEST_F(AccessibilityTest, EveryWindowOfTheMenusReadsItsTextsAndNamesItsControls)
{
    CopyFixtureDirectory();
    TMain main(Session());
    main.show();
    OpenRecentCase(main, QStringLiteral("007mpre.itm"));

    const auto entry = [&](const char* name) { return Find<QAction>(&main, QLatin1String(name)); };
    const struct {
        QAction* Entry;
        QString Window;
        std::function<void(QDialog&)> Then;  // a further state of the window
    } windows[] = {
        {entry("Grunddatenbearbeiten1"), "dlgPersData", nullptr},
        {entry("OpenFile"), "Fileselection",
         [](QDialog& d) {
             ScriptedDialogs().ExpectModal(QStringLiteral("dlgFilter"), ExpectReadableOnEveryPage);
             Click(&d, QStringLiteral("cbFilter"));
         }},
        {entry("Zusatzkriterien1"), "Zusatzangaben", nullptr},
        {entry("PSSI"), "Zusatzangaben", nullptr},
        {entry("STAXI"), "Zusatzangaben", nullptr},
        {entry("FKK"), "Zusatzangaben", nullptr},
        {entry("IntelligenzTest"), "Zusatzangaben", nullptr},
        {entry("LuegenSkalen"), "Zusatzangaben", nullptr},
        {entry("Fremdeinschaetzung"), "Zusatzangaben", nullptr},
        {entry("FAST"), "Zusatzangaben", nullptr},
        {entry("PersnlicheAngaben1"), "PersDataExt", nullptr},
        {entry("Auswertung1"), "Ergebnisse",
         [](QDialog& d) {
             // The pre/post comparison with the other measurement of the person.
             Click(&d, QStringLiteral("btPrePost"));
             auto* files = Find<QTreeWidget>(&d, QStringLiteral("lvHelpFiles"));
             ASSERT_GT(files->topLevelItemCount(), 0);
             QTest::mouseClick(files->viewport(), Qt::LeftButton, {},
                               files->visualItemRect(files->topLevelItem(0)).center());
         }},
        {entry("Reporteanzeigen1"), "Reportselection", nullptr},
        {entry("Optionen1"), "OptionsForm", nullptr},
        {entry("Verzeichniswechseln1"), "DataDirDialog",
         [](QDialog& d) { EXPECT_EQ(Description(d, QStringLiteral("lblDataDir")), QStringLiteral("Verzeichnis")); }},
        {entry("InfozumProgramm1"), "dlgInfo", nullptr},
        {MenuEntry(main, QStringLiteral("Statistik1"), QStringLiteral("Mittelwerte, Normen")), "dlgNormTables",
         nullptr},
        {MenuEntry(main, QStringLiteral("Statistik1"), QStringLiteral("Stichprobencharakteristik")), "dlgSample",
         nullptr},
        {MenuEntry(main, QStringLiteral("Extras1"), QStringLiteral("Exportieren")), "dlgExport", nullptr},
    };
    for (const auto& window : windows) {
        SCOPED_TRACE(window.Entry->text().toStdString());
        ScriptedDialogs().ExpectModal(window.Window, [&](QDialog& d) {
            ExpectReadableOnEveryPage(d);
            if (!window.Then)
                return;
            window.Then(d);
            SCOPED_TRACE("further state");
            ExpectReadableOnEveryPage(d);
        });
        window.Entry->trigger();
        ScriptedDialogs().VerifyAllMet();
    }
}

TEST_F(AccessibilityTest, DialogsWithAMessageReadIt)
{
    CopyFixtureDirectory();
    Session();

    TdlgFileGenderSelection gender;
    tpPersData header;
    header.LastName = QStringLiteral("Muster");
    header.FirstName = QStringLiteral("Erika");
    ScriptedDialogs().ExpectModal(QStringLiteral("dlgFileGenderSelection"), ExpectReadable);
    gender.Open(QStringLiteral("007pre.itm"), header, DataDir.Path(), 0);

    TdlgCopyBioData copy;
    ScriptedDialogs().ExpectModal(QStringLiteral("dlgCopyBioData"), ExpectReadable);
    copy.Execute(QStringLiteral("007"), {QStringLiteral("007mpost.itm"), QStringLiteral("007mpre.itm")});

    // A question box of the program, looked at and answered from inside its
    // own loop.
    int looked = 0;
    QTimer::singleShot(0, [&] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) {
                ExpectReadable(*box);
                ++looked;
                box->done(QMessageBox::No);
            }
    });
    TWindowDialogService().AskYesNo(QStringLiteral("Die Datei export.txt besteht bereits. Soll sie ersetzt werden?"));
    EXPECT_EQ(looked, 1);
}

}  // namespace
