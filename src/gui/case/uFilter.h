#pragma once

#include "case/FilterClass.h"
#include "session/Session.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// "Filter für Dateiauswahl": edits the case catalogue's filter on a working
// copy; "Anwenden" hands it to the catalogue, "Abbrechen" changes nothing.
class TdlgFilter : public QDialog {
    Q_OBJECT
public:
    explicit TdlgFilter(TSession& session, QWidget* parent = nullptr);
    ~TdlgFilter() override;

    const TFilterClass& Work() const { return *WorkFilter; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    TSession& Session;
    std::unique_ptr<TFilterClass> WorkFilter;
    bool Filling = false;

    QLineEdit* edCaseNbPattern;
    QLineEdit* edFileNamePattern;
    QCheckBox* cbTableauValuesActive;
    QCheckBox* cbpersDataActive;
    QListWidget* clbpersDataListActive;
    QCheckBox* cbzAActive;
    QListWidget* clbZAListActive;
    QPushButton* btOk;
    QPushButton* btCancel;

    void FormShow();
    void btOkClick();
    // "Alle" ticked or unticked gives every other entry its state.
    void ListClickCheck(QListWidget* list, QListWidgetItem* item);
    void FillList(QListWidget* list, const QStringList& names);
    // The pattern the two pattern fields stand for.
    QString ComposedPattern() const;
};
