#pragma once

#include "case/FilterClass.h"
#include "session/Session.h"

#include <QDialog>

class QAction;
class QCheckBox;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TdlgFileGenderSelection;
class TdlgFilter;
class TdlgPersData;

// "Datensatz auswählen": the case files of the data directory in a table.
// Mode 0 opens one as the open case, mode 1 writes anonymised copies of the
// chosen ones, mode 3 picks one for the personal-data dialog. Its context
// menu renames a case file or moves it to the trash.
class TFileselection : public QDialog {
    Q_OBJECT
public:
    explicit TFileselection(TSession& session, QWidget* parent = nullptr);

    int Mode = 0;
    QString ChosenFileName;
    int SortDirection = 1;
    int SortColumn = 0;

    void SetDialogs(TdlgPersData* persData, TdlgFilter* filter, TdlgFileGenderSelection* genderSelection);
    // Lists the case files again; with keepSort in the last chosen order,
    // otherwise in the order of the catalogue.
    void RefreshList(bool keepSort);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TSession& Session;
    TdlgPersData* PersData = nullptr;
    TdlgFilter* FilterDialog = nullptr;
    TdlgFileGenderSelection* GenderSelection = nullptr;
    TCaseListItems Rows;

    QTreeWidget* lvFiles;
    QCheckBox* cbFilter;
    QPushButton* btOk;
    QPushButton* btCancel;
    QMenu* PopupMenu1;
    QAction* Umbennen1;
    QAction* Lschen1;

    void FormActivate();
    void btOkClick();
    void lvFilesClick();
    void lvFilesDblClick();
    void lvFilesColumnClick(int column);
    void lvFilesContextMenu(const QPoint& position);
    void cbFilterClick(bool checked);
    void Umbennen1Click();
    bool CanRename() const;
    void Lschen1Click();

    void ShowRows();
    void SortRows();
    void OpenCase(const QString& fileName);
    void AnonymiseSelected();
    void ChooseCase(const QString& fileName);
    // The file name of the one selected row; empty unless exactly one is selected.
    QString SingleSelectedName() const;
    int SelectedRow() const;
    // After the list was rebuilt: the row at index, or the last row.
    void SelectRowNear(int index);
};
