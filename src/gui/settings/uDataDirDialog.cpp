/*
 * Lets the user choose a data directory. SetRoots fills the combo box with starting places and
 * calls SetDirectory, which picks the starting place that holds the wanted directory and has
 * ShowTree build the tree from there down to it. Tree entries are filled by Populate when ShowTree
 * opens them or when the user expands them. dlbDataDirChange is the only place that sets Selected,
 * and the label, file list, subdirectory creation and Directory() all read that shared state. Most
 * signals reach their handlers through RunHandler or ConnectHandler.
 */
#include "gui/settings/uDataDirDialog.h"
#include "gui/common/uDialogParts.h"

#include "gui/common/uDialogService.h"
#include "settings/tools.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Shown by btCreateDirClick whenever CreateSubdirectory reports failure; the field keeps its text
// so the name can be corrected.
const QString CreateFailed =
    QStringLiteral("Das Verzeichnis kann nicht erstellt werden.Bitte prüfen Sie den Namen. Es kann immer nur ein "
                   "Unterverzeichnis gleichzeitig erstellt werden.");

// Each tree entry keeps its full path here with '/' separators, while its visible text is only the
// folder name (the top entry shows the native root).
constexpr int PathRole = Qt::UserRole;
// Populate sets this once an entry's subdirectories have been listed.
constexpr int ListedRole = Qt::UserRole + 1;

// Puts every path in one form, so the combo data, PathRole and the IsBelow comparisons match:
// "C:\Daten\Sub\..\x\" becomes "C:/Daten/x".
QString Internal(const QString& path) { return QDir::cleanPath(QDir::fromNativeSeparators(path)); }

QString Join(const QString& directory, const QString& name)
{
    return directory.endsWith(QLatin1Char('/')) ? directory + name : directory + QLatin1Char('/') + name;
}

// True when path is root itself or lies below it.
bool IsBelow(const QString& path, const QString& root)
{
    if (path == root)
        return true;
    // The added slash keeps "/data2" from counting as below "/data"; a root such as "/" already
    // ends in one.
    return path.startsWith(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/'));
}

}  // namespace

TDataDirDialog::TDataDirDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DataDirDialog"));
    setWindowTitle(QStringLiteral("MERLA für Windows - Datenverzeichnis wählen"));
    resize(640, 480);

    auto* layout = new QVBoxLayout(this);

    dcbDataDir = new QComboBox(this);
    dcbDataDir->setObjectName(QStringLiteral("dcbDataDir"));
    auto* driveLabel = new QLabel(QStringLiteral("Laufwerk:"), this);
    driveLabel->setBuddy(dcbDataDir);
    dcbDataDir->setAccessibleName(QStringLiteral("Laufwerk"));
    layout->addWidget(driveLabel);
    layout->addWidget(dcbDataDir);

    auto* directoryRow = new QHBoxLayout;
    auto* directoryLabel = new QLabel(QStringLiteral("Verzeichnis:"), this);
    lblDataDir = NewContentLabel(QStringLiteral("lblDataDir"), QStringLiteral("Verzeichnis"), this);
    lblDataDir->setStyleSheet(QStringLiteral("color: red;"));
    lblDataDir->setTextInteractionFlags(Qt::TextSelectableByMouse);
    directoryRow->addWidget(directoryLabel);
    directoryRow->addWidget(lblDataDir, 1);
    layout->addLayout(directoryRow);

    auto* lists = new QHBoxLayout;
    dlbDataDir = new QTreeWidget(this);
    dlbDataDir->setObjectName(QStringLiteral("dlbDataDir"));
    dlbDataDir->setAccessibleName(QStringLiteral("Verzeichnisse"));
    dlbDataDir->setHeaderHidden(true);
    dlbDataDir->setColumnCount(1);
    dlbDataDir->setSelectionMode(QAbstractItemView::SingleSelection);
    directoryLabel->setBuddy(dlbDataDir);
    flbDataDir = new QListWidget(this);
    flbDataDir->setObjectName(QStringLiteral("flbDataDir"));
    flbDataDir->setAccessibleName(QStringLiteral("Dateien"));
    flbDataDir->setSelectionMode(QAbstractItemView::NoSelection);
    lists->addWidget(dlbDataDir, 3);
    lists->addWidget(flbDataDir, 2);
    layout->addLayout(lists, 1);

    gbNewDir = new QGroupBox(QStringLiteral("Neues Unterverzeichnis anlegen"), this);
    gbNewDir->setObjectName(QStringLiteral("gbNewDir"));
    auto* newDirRow = new QHBoxLayout(gbNewDir);
    edDataDir = new QLineEdit(gbNewDir);
    edDataDir->setObjectName(QStringLiteral("edDataDir"));
    edDataDir->setAccessibleName(QStringLiteral("Neues Unterverzeichnis"));
    edDataDir->installEventFilter(this);
    btCreateDir = new QPushButton(QStringLiteral("Anlegen"), gbNewDir);
    btCreateDir->setObjectName(QStringLiteral("btCreateDir"));
    btCreateDir->setAutoDefault(false);
    newDirRow->addWidget(edDataDir, 1);
    newDirRow->addWidget(btCreateDir);
    layout->addWidget(gbNewDir);

    cbReadOptions = new QCheckBox(QStringLiteral("Optionen nach Verzeichniswechsel neu einlesen"), this);
    cbReadOptions->setObjectName(QStringLiteral("cbReadOptions"));
    cbReadOptions->setChecked(true);
    layout->addWidget(cbReadOptions);

    const TClosingButtons closing =
        AddClosingButtons(this, layout, QStringLiteral("Über&nehmen"), QStringLiteral("A&bbrechen"));
    btOk = closing.btOk;
    btCancel = closing.btCancel;
    btCancel->setAutoDefault(false);

    setTabOrder(dcbDataDir, dlbDataDir);
    setTabOrder(dlbDataDir, flbDataDir);
    setTabOrder(flbDataDir, edDataDir);
    setTabOrder(edDataDir, btCreateDir);
    setTabOrder(btCreateDir, cbReadOptions);
    setTabOrder(cbReadOptions, btOk);
    setTabOrder(btOk, btCancel);

    ConnectHandler(cbReadOptions, &QCheckBox::toggled, this, &TDataDirDialog::cbReadOptionsClick);
    ConnectHandler(btCreateDir, &QPushButton::clicked, this, &TDataDirDialog::btCreateDirClick);
    connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
    // activated fires only on a choice by the user, so setCurrentIndex in SetDirectory does not
    // reset the tree to the root it has just opened.
    connect(dcbDataDir, &QComboBox::activated, this, [this] { RunHandler([this] { dcbDataDirChange(); }); });
    ConnectHandler(dlbDataDir, &QTreeWidget::currentItemChanged, this, &TDataDirDialog::dlbDataDirChange);
    // Subdirectories are listed only when a branch is expanded, not for the whole tree in advance.
    connect(dlbDataDir, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* item) { RunHandler([&] { Populate(item); }); });

    // Selected is still empty here, so the dialog starts at the home directory.
    SetRoots(DirectoryRoots());
}

void TDataDirDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example a restore after minimising; the
    // fields are reset only when the program opens the dialog.
    if (!event->spontaneous())
        RunHandler([this] { FormShow(); });
}

void TDataDirDialog::FormShow()
{
    // toggled fires only when the state changes, so the flag is also set directly in case the box
    // was already checked.
    cbReadOptions->setChecked(true);
    ReadOptionsAfterChange = true;
    edDataDir->clear();
    dlbDataDir->setFocus();
}

void TDataDirDialog::cbReadOptionsClick() { ReadOptionsAfterChange = cbReadOptions->isChecked(); }

void TDataDirDialog::SetDirectory(const QString& directory)
{
    QString path = Internal(directory.isEmpty() ? QDir::homePath() : directory);
    // Climbs to the nearest existing parent: "/data/old/gone" with only "/data" present gives
    // "/data". At a root, path() returns the same string, so the loop falls back to home.
    while (!QFileInfo(path).isDir()) {
        const QString parent = QFileInfo(path).path();
        if (parent == path) {
            path = Internal(QDir::homePath());
            break;
        }
        path = parent;
    }
    // The starting place is the nearest one that holds the directory, so a
    // directory below home opens in home, not at the root. A directory that
    // none holds is out of reach; the first starting place stands in for it.
    int best = -1;
    // The longest starting place that holds the path wins: with roots "/" and "/home/u", the path
    // "/home/u/x" opens under "/home/u".
    for (int i = 0; i < dcbDataDir->count(); ++i) {
        const QString root = dcbDataDir->itemData(i).toString();
        if (IsBelow(path, root) && (best < 0 || root.size() > dcbDataDir->itemData(best).toString().size()))
            best = i;
    }
    if (best < 0) {
        best = 0;
        // The path is replaced too, so the tree opens at the top of the first starting place.
        path = dcbDataDir->itemData(best).toString();
    }
    dcbDataDir->setCurrentIndex(best);
    ShowTree(dcbDataDir->itemData(best).toString(), path);
}

void TDataDirDialog::SetRoots(const QStringList& roots)
{
    // A new set of roots keeps the current selection where it can, otherwise home.
    const QString selected = Selected.isEmpty() ? QDir::homePath() : Selected;
    dcbDataDir->clear();
    for (const QString& root : roots)
        dcbDataDir->addItem(QDir::toNativeSeparators(root), Internal(root));
    SetDirectory(selected);
}

QString TDataDirDialog::Directory() const { return QDir::toNativeSeparators(WithoutSeparator(Selected)); }

void TDataDirDialog::dcbDataDirChange()
{
    const QString root = dcbDataDir->currentData().toString();
    ShowTree(root, root);
}

void TDataDirDialog::ShowTree(const QString& root, const QString& directory)
{
    // Without blocking, clear() and each step of the walk would emit currentItemChanged;
    // dlbDataDirChange is called once at the end instead.
    QSignalBlocker blocker(dlbDataDir);
    dlbDataDir->clear();
    auto* item = new QTreeWidgetItem(dlbDataDir, {QDir::toNativeSeparators(root)});
    item->setData(0, PathRole, root);
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);

    // Open the tree down to the directory, one folder at a time.
    const QString relative = directory == root ? QString() : QDir(root).relativeFilePath(directory);
    for (const QString& name : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        Populate(item);
        item->setExpanded(true);
        QTreeWidgetItem* next = nullptr;
        for (int i = 0; i < item->childCount() && !next; ++i)
            if (item->child(i)->text(0) == name)
                next = item->child(i);
        // If a name is not among the listed children, the walk stops and the deepest folder found
        // is selected.
        if (!next)
            break;
        item = next;
    }
    // The selected directory shows what lies below it.
    Populate(item);
    item->setExpanded(true);
    dlbDataDir->setCurrentItem(item);
    blocker.unblock();
    dlbDataDirChange();
    dlbDataDir->scrollToItem(item);
}

void TDataDirDialog::Populate(QTreeWidgetItem* item)
{
    const QString path = item->data(0, PathRole).toString();
    // Entries made before stay as they are, so an open branch keeps its state;
    // only the names are brought up to date.
    const QStringList names = ListSubdirectories(path);
    // Removes entries whose folders are gone, walking backwards so the remaining indexes stay
    // valid.
    for (int i = item->childCount() - 1; i >= 0; --i)
        if (!names.contains(item->child(i)->text(0)))
            delete item->takeChild(i);
    for (int n = 0; n < names.size(); ++n) {
        // A child already at position n with the right name is kept; otherwise a new entry is
        // inserted there. Children [A,C] and names [A,B,C]: A matches, B is inserted before C, and
        // C then matches.
        if (n < item->childCount() && item->child(n)->text(0) == names[n])
            continue;
        auto* child = new QTreeWidgetItem({names[n]});
        child->setData(0, PathRole, Join(path, names[n]));
        // New entries show an expander before they are listed, so they can be expanded even though
        // their children are not known yet.
        child->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        item->insertChild(n, child);
    }
    item->setData(0, ListedRole, true);
    // Once an entry has been listed, the expander appears only if it has children.
    item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

void TDataDirDialog::dlbDataDirChange()
{
    QTreeWidgetItem* item = dlbDataDir->currentItem();
    if (!item)
        return;
    // Selected changes only here, so it always matches the current tree entry.
    Selected = item->data(0, PathRole).toString();
    lblDataDir->setText(QDir::toNativeSeparators(Selected));
    flbDataDir->clear();
    flbDataDir->addItems(ListFiles(Selected, {QStringLiteral("*")}));
}

void TDataDirDialog::btCreateDirClick()
{
    // The name goes to CreateSubdirectory exactly as typed, below the selected directory.
    if (!CreateSubdirectory(Selected, edDataDir->text())) {
        Dialogs().ShowError(CreateFailed);
        return;
    }
    edDataDir->clear();
    if (QTreeWidgetItem* item = dlbDataDir->currentItem()) {
        // Lists the entry again so the new folder appears; the selection and Selected stay on the
        // parent.
        Populate(item);
        item->setExpanded(true);
    }
}

bool TDataDirDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the name field makes the subdirectory; it must not take the
    // dialog's default button and close the dialog.
    if (watched == edDataDir && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            RunHandler([this] { btCreateDirClick(); });
            // Returning true consumes the key, so the dialog never sees it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
