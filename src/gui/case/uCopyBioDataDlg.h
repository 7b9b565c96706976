#pragma once

#include <QDialog>
#include <QStringList>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

// Asked after biographical data were saved: other records of the same
// person have none yet; store the data in them as well?
class TdlgCopyBioData : public QDialog {
    Q_OBJECT
public:
    explicit TdlgCopyBioData(QWidget* parent = nullptr);

    // Fills the texts for the person and the records, preselects copying to
    // all of them and shows the dialog modally.
    int Execute(const QString& personKey, const QStringList& files);
    // True when the data are to be stored in all listed records.
    bool CopyChosen() const;

private:
    QLabel* Label1;
    QLabel* LabelList;
    QLabel* Label2;
    QGroupBox* rgQuestion;
    QRadioButton* rbAll;
    QRadioButton* rbOnlyOpen;
    QPushButton* btOk;
};
