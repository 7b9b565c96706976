#include "gui/case/uFileselection.h"
#include "gui/common/uDialogParts.h"

#include "gui/common/uDialogService.h"
#include "case/CaseNaming.h"
#include "gui/case/uFileGenderSelection.h"
#include "gui/case/uFilter.h"
#include "gui/case/uPersData.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The wait cursor while the data directory is read, taken back on every way out.
class TWaitCursor {
public:
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

// Sets a mode back when the operation ends, however it ends.
class TModeReset {
public:
    explicit TModeReset(int& mode) : Mode(mode) {}
    ~TModeReset() { Mode = 0; }
    TModeReset(const TModeReset&) = delete;
    TModeReset& operator=(const TModeReset&) = delete;

private:
    int& Mode;
};

}  // namespace

TFileselection::TFileselection(TSession& session, QWidget* parent) : QDialog(parent), Session(session)
{
    setObjectName(QStringLiteral("Fileselection"));
    setWindowTitle(QStringLiteral("MERLA für Windows - Datensatz auswählen"));
    resize(640, 420);

    auto* top = new QVBoxLayout(this);
    lvFiles = new QTreeWidget(this);
    lvFiles->setObjectName(QStringLiteral("lvFiles"));
    lvFiles->setAccessibleName(QStringLiteral("Datensätze"));
    lvFiles->setRootIsDecorated(false);
    lvFiles->setUniformRowHeights(true);
    lvFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvFiles->setHeaderLabels({QStringLiteral("Datei"), QStringLiteral("Name"), QStringLiteral("Vorname"),
                              QStringLiteral("Geboren"), QStringLiteral("Erfassung")});
    lvFiles->header()->setSectionsClickable(true);
    lvFiles->header()->setSortIndicatorShown(false);
    lvFiles->header()->setStretchLastSection(false);
    lvFiles->setContextMenuPolicy(Qt::CustomContextMenu);
    top->addWidget(lvFiles);

    const TClosingButtons closing =
        AddClosingButtons(this, top, QStringLiteral("Übernehmen"), QStringLiteral("Abbrechen"));
    btOk = closing.btOk;
    btCancel = closing.btCancel;
    cbFilter = new QCheckBox(QStringLiteral("Filter anwenden?"), this);
    cbFilter->setObjectName(QStringLiteral("cbFilter"));
    closing.Row->insertWidget(0, cbFilter);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Umbennen1 = PopupMenu1->addAction(QStringLiteral("Umbennen"));
    Umbennen1->setObjectName(QStringLiteral("Umbennen1"));
    Lschen1 = PopupMenu1->addAction(QStringLiteral("Löschen"));
    Lschen1->setObjectName(QStringLiteral("Lschen1"));

    ConnectHandler(btOk, &QPushButton::clicked, this, &TFileselection::btOkClick);
    // Selection changes by mouse and by keyboard alike.
    ConnectHandler(lvFiles, &QTreeWidget::itemSelectionChanged, this, &TFileselection::lvFilesClick);
    ConnectHandler(lvFiles, &QTreeWidget::itemDoubleClicked, this, &TFileselection::lvFilesDblClick);
    connect(lvFiles->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { RunHandler([&] { lvFilesColumnClick(column); }); });
    connect(lvFiles, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& position) { RunHandler([&] { lvFilesContextMenu(position); }); });
    connect(cbFilter, &QCheckBox::toggled, this, [this](bool checked) { RunHandler([&] { cbFilterClick(checked); }); });
    // The menu key reaches the list as a context-menu event; Shift+F10 is
    // caught here.
    lvFiles->installEventFilter(this);
    ConnectHandler(Umbennen1, &QAction::triggered, this, &TFileselection::Umbennen1Click);
    ConnectHandler(Lschen1, &QAction::triggered, this, &TFileselection::Lschen1Click);

    setTabOrder(lvFiles, cbFilter);
    setTabOrder(cbFilter, btOk);
    setTabOrder(btOk, btCancel);
}

bool TFileselection::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lvFiles && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier) {
            RunHandler([this] {
                QTreeWidgetItem* current = lvFiles->currentItem();
                lvFilesContextMenu(current ? lvFiles->visualItemRect(current).center() : QPoint(0, 0));
            });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFileselection::SetDialogs(TdlgPersData* persData, TdlgFilter* filter, TdlgFileGenderSelection* genderSelection)
{
    PersData = persData;
    FilterDialog = filter;
    GenderSelection = genderSelection;
}

void TFileselection::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        RunHandler([this] { FormActivate(); });
}

void TFileselection::FormActivate()
{
    const bool several = Mode == 1;
    lvFiles->setSelectionMode(several ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    btOk->setText(several ? QStringLiteral("Anonymisieren") : QStringLiteral("Übernehmen"));
    {
        // Unticking switches the filter off; the list is built once below.
        const QSignalBlocker blocker(cbFilter);
        cbFilter->setChecked(false);
    }
    Session.Data->Filter->Active = false;
    ChosenFileName.clear();
    RefreshList(false);
    lvFiles->setFocus();
}

void TFileselection::RefreshList(bool keepSort)
{
    btOk->setEnabled(false);
    TErrorListClass errors;
    QString sortFailure;
    {
        const TWaitCursor wait;
        Session.Data->ListCases(Rows, errors);
        if (keepSort) {
            // A row that cannot be sorted still shows, in the catalogue's order.
            try {
                SortRows();
            } catch (const EMerlaError& error) {
                sortFailure = error.Message();
            }
        } else {
            SortDirection = 1;
            SortColumn = 0;
            lvFiles->header()->setSortIndicatorShown(false);
        }
        ShowRows();
    }
    ReportErrors(errors);
    if (!sortFailure.isEmpty())
        throw EMerlaError(sortFailure);
}

void TFileselection::ShowRows()
{
    const QSignalBlocker blocker(lvFiles);
    lvFiles->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(Rows.size());
    for (const TCaseListItem& row : Rows) {
        QStringList texts{row.Caption};
        texts += row.SubItems;
        items.append(new QTreeWidgetItem(texts));
    }
    lvFiles->addTopLevelItems(items);
    for (int column = 0; column < lvFiles->columnCount(); ++column)
        lvFiles->resizeColumnToContents(column);
    lvFilesClick();
}

void TFileselection::SortRows()
{
    SortCaseRows(Rows, SortColumn, SortDirection);
    lvFiles->header()->setSortIndicatorShown(true);
    lvFiles->header()->setSortIndicator(SortColumn, SortDirection > 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void TFileselection::lvFilesColumnClick(int column)
{
    SortDirection = column == SortColumn ? -SortDirection : 1;
    SortColumn = column;
    const QString selected = SingleSelectedName();
    SortRows();
    ShowRows();
    // The row the user had chosen stays chosen.
    for (int i = 0; i < lvFiles->topLevelItemCount(); ++i)
        if (!selected.isEmpty() && lvFiles->topLevelItem(i)->text(0) == selected)
            lvFiles->setCurrentItem(lvFiles->topLevelItem(i));
}

void TFileselection::lvFilesClick()
{
    const qsizetype selected = lvFiles->selectedItems().size();
    // Anonymising works on several rows; the other modes need exactly one.
    btOk->setEnabled(Mode == 1 ? selected > 0 : selected == 1);
}

QString TFileselection::SingleSelectedName() const
{
    const QList<QTreeWidgetItem*> selected = lvFiles->selectedItems();
    return selected.size() == 1 ? selected.front()->text(0) : QString();
}

int TFileselection::SelectedRow() const
{
    const QList<QTreeWidgetItem*> selected = lvFiles->selectedItems();
    return selected.size() == 1 ? lvFiles->indexOfTopLevelItem(selected.front()) : -1;
}

void TFileselection::SelectRowNear(int index)
{
    const int count = lvFiles->topLevelItemCount();
    if (count == 0 || index < 0)
        return;
    lvFiles->setCurrentItem(lvFiles->topLevelItem(std::min(index, count - 1)));
    lvFilesClick();
}

void TFileselection::btOkClick()
{
    if (Mode == 1) {
        AnonymiseSelected();
        return;
    }
    const QString name = SingleSelectedName();
    if (name.isEmpty())
        return;
    if (Mode == 3)
        ChooseCase(name);
    else
        OpenCase(name);
}

// A double click does what the button does, also when anonymising: closing
// without it would look like success.
void TFileselection::lvFilesDblClick()
{
    if (Mode == 1 && lvFiles->selectedItems().isEmpty())
        return;
    btOkClick();
}

void TFileselection::OpenCase(const QString& fileName)
{
    TDataClass& data = *Session.Data;
    tpPersData header;
    QString directory;
    const int state = data.GetFileState(fileName, header, directory);
    QString name = fileName;
    if (state != 2 && state != 4) {
        if (!GenderSelection)
            return;
        if (GenderSelection->Open(fileName, header, directory, state) != QDialog::Accepted)
            return;
        name = GenderSelection->NewFileName();
        data.genderFileRename(fileName, name, state);
    }
    data.LoadCase(name);
    accept();
}

void TFileselection::AnonymiseSelected()
{
    TDataClass& data = *Session.Data;
    TErrorListClass errors;
    for (int i = 0; i < lvFiles->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lvFiles->topLevelItem(i);
        if (item->isSelected())
            data.AnonymiseCase(&errors, item->text(0));
    }
    try {
        data.CopyOptionsFile(1);
    } catch (const EMerlaError& error) {
        AddError(errors, QStringLiteral("optio.dll"), error.Message());
    }
    ReportErrors(errors);
    accept();
}

void TFileselection::ChooseCase(const QString& fileName)
{
    ChosenFileName = fileName;
    accept();
}

void TFileselection::lvFilesContextMenu(const QPoint& position)
{
    if (lvFiles->selectedItems().size() != 1)
        return;
    Umbennen1->setEnabled(CanRename());
    PopupMenu1->popup(lvFiles->viewport()->mapToGlobal(position));
}

void TFileselection::cbFilterClick(bool checked)
{
    if (checked && (!FilterDialog || Dialogs().RunModal(*FilterDialog) != QDialog::Accepted)) {
        // Unticking comes back here and switches the filter off.
        cbFilter->setChecked(false);
        return;
    }
    Session.Data->Filter->Active = checked;
    RefreshList(false);
}

// Renaming needs the case-data dialog; while that dialog is open (the list
// was opened from it to take over a person's data) it cannot serve a second
// case at the same time.
bool TFileselection::CanRename() const { return PersData && !PersData->isVisible(); }

void TFileselection::Umbennen1Click()
{
    const QString oldName = SingleSelectedName();
    if (oldName.isEmpty() || !CanRename())
        return;
    const int row = SelectedRow();
    {
        const TModeReset reset(PersData->Mode);
        TDataClass renamed(Session.Options);
        renamed.DataDirectory = Session.Data->GetCaseDirectory();
        PersData->Mode = 2;
        PersData->FillFromFile(oldName);
        renamed.LoadCase(oldName);
        if (PersData->Execute(renamed) == QDialog::Accepted) {
            // The new file is complete before the old one goes.
            renamed.SaveCase();
            if (renamed.PersData.FileName != oldName)
                renamed.DeleteCaseFile(oldName);
        }
    }
    RefreshList(true);
    SelectRowNear(row);
}

void TFileselection::Lschen1Click()
{
    const QString name = SingleSelectedName();
    if (name.isEmpty())
        return;
    const int row = SelectedRow();
    if (Dialogs().AskYesNo(QStringLiteral("Wollen Sie ") + name
                               + QStringLiteral(" wirklich in den Papierkorb verschieben?"),
                           QString())) {
        if (!Session.Data->DeleteCaseFile(name))
            Dialogs().ShowError(
                QStringLiteral("Die Datei konnte nicht gelöscht werden! Bitte prüfen Sie den Schreibschutz!"),
                QStringLiteral("Löschen"));
    }
    RefreshList(true);
    SelectRowNear(row);
}
