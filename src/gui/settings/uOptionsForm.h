#pragma once

#include "session/Session.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QWidget;
class TSituationModel;
class TDimensionModel;
class TFreeSlotModel;
class TTabletOptionsPage;

// The options window: edits a private working copy of the settings (switches,
// counts, every text and item character, the free slots) and writes it to
// the options file of the data directory only when the user saves. Its
// last page holds the user's settings of the second device.
class TOptionsForm : public QDialog {
    Q_OBJECT
public:
    explicit TOptionsForm(TSession& session, QWidget* parent = nullptr);
    ~TOptionsForm() override;

    // The working copy as it stands (what the grids show).
    const TOptionsClass& WorkingCopy() const { return *Working; }
    bool Modified() const { return IsModified; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TSession& Session;
    std::unique_ptr<TOptionsClass> Working;
    bool IsModified = false;
    bool Filling = false;  // true while controls are filled from the copy

    QTabWidget* pcOptions = nullptr;
    QWidget* tsBasicOptions = nullptr;
    QWidget* tsSitOptions = nullptr;
    QWidget* tsDimOptions = nullptr;
    QWidget* tsFreiePlaetze = nullptr;
    TTabletOptionsPage* TabletPage = nullptr;
    QCheckBox* cbBipolar = nullptr;
    QCheckBox* cbKriminell = nullptr;
    QLineEdit* meFaktor = nullptr;
    QLineEdit* meFehlzeichenzahl = nullptr;
    QComboBox* cbSituationenzahl = nullptr;
    QTableView* sgSituationen = nullptr;
    QComboBox* cbDimensionenzahl = nullptr;
    QComboBox* cbItemanzahl = nullptr;
    QTableView* sgDimensionen = nullptr;
    QCheckBox* cbfreie_Plaetze = nullptr;
    QLineEdit* meFrei_Anzahl = nullptr;
    QTableView* sgFreiPlaetze = nullptr;
    QPushButton* btSave = nullptr;
    QPushButton* btCancel = nullptr;

    TSituationModel* SituationModel = nullptr;
    TDimensionModel* DimensionModel = nullptr;
    TFreeSlotModel* FreeSlotModel = nullptr;

    void BuildControls();
    QWidget* BuildBasicPage();
    QWidget* BuildSituationPage();
    QWidget* BuildDimensionPage();
    QWidget* BuildFreeSlotPage();

    void FormShow();
    void ShowCopy();
    void SetModified(bool flag);

    void cbBipolarClick();
    void cbKriminellClick();
    void meFaktorChange();
    void meFaktorExit();
    void cbSituationenzahlChange();
    void cbDimensionenzahlChange();
    void cbItemanzahlChange();
    void sgDimensionenClick(const QModelIndex& index);
    void cbfreie_PlaetzeClick();
    void meFrei_AnzahlChange();
    // The end of an entry of the number of free slots; false when the field
    // was left empty although free slots are on.
    bool meFrei_AnzahlExit();
    void btSaveClick();
    void btCancelClick();

    // An entry still open in a grid or field counts before saving.
    bool CommitPendingEdits();
    // Asks before counts are saved under which cases of the data directory
    // no longer read; false when the user keeps the old counts.
    bool ConfirmLayoutChange();
};
