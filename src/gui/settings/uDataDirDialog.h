#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// Picks the data directory: a starting place (file-system root or home),
// then a directory in the tree below it, with its files beside it. A new
// subdirectory can be made on the way, and the user says whether the options
// file of the chosen directory is read after the change.
class TDataDirDialog : public QDialog {
    Q_OBJECT
public:
    explicit TDataDirDialog(QWidget* parent = nullptr);

    // The starting places offered, at least one (file-system roots and home
    // unless set): nothing above or beside them can be browsed, chosen or
    // created in.
    void SetRoots(const QStringList& roots);
    // The directory selected when the dialog opens; a directory that no
    // longer exists selects its nearest existing parent, one outside every
    // starting place the first starting place.
    void SetDirectory(const QString& directory);
    // The selected directory, native separators, no trailing separator.
    QString Directory() const;
    // The state of "Optionen nach Verzeichniswechsel neu einlesen".
    bool ReloadOptions() const { return ReadOptionsAfterChange; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool ReadOptionsAfterChange = true;
    QString Selected;  // the directory selected in the list, '/' separators

    QComboBox* dcbDataDir = nullptr;
    QLabel* lblDataDir = nullptr;
    QTreeWidget* dlbDataDir = nullptr;
    QListWidget* flbDataDir = nullptr;
    QGroupBox* gbNewDir = nullptr;
    QLineEdit* edDataDir = nullptr;
    QPushButton* btCreateDir = nullptr;
    QCheckBox* cbReadOptions = nullptr;
    QPushButton* btOk = nullptr;
    QPushButton* btCancel = nullptr;

    void FormShow();
    void cbReadOptionsClick();
    void btCreateDirClick();
    void dcbDataDirChange();
    void dlbDataDirChange();

    // Shows the tree below root, opened down to directory, which is selected.
    void ShowTree(const QString& root, const QString& directory);
    // Lists the subdirectories of an entry of the tree (again).
    void Populate(QTreeWidgetItem* item);
};
