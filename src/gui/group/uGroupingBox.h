#pragma once

#include "group/CaseGrouping.h"
#include "session/Session.h"

#include <QGroupBox>

class QComboBox;
class QLineEdit;
class QRadioButton;

// The choice of groups shared by the comparison windows: by gender, by a
// biographical criterion (each value, one value against the rest, or a
// threshold), by age bands, or by file-name patterns of case filters, with
// the choices merla-cli's --by takes.
class TGroupingBox : public QGroupBox {
    Q_OBJECT
public:
    explicit TGroupingBox(TSession& session, QWidget* parent = nullptr);

    // The grouping chosen; EMerlaError says what is wrong with it.
    TGroupingChoice Choice() const;

Q_SIGNALS:
    void Changed();

private:
    TSession& Session;
    QRadioButton* rbGender;
    QRadioButton* rbCriterion;
    QComboBox* cbCriterion;
    QComboBox* cbCriterionRule;
    QLineEdit* edCriterionValue;
    QRadioButton* rbAge;
    QLineEdit* edAgeBands;
    QRadioButton* rbFilters;
    QLineEdit* edFilters;

    void EnableChoices();
};
