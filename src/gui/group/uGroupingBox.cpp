#include "gui/group/uGroupingBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QRadioButton>

namespace {

QLineEdit* MakeEdit(QWidget* parent, const QString& name, const QString& accessibleName, const QString& placeholder)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setAccessibleName(accessibleName);
    edit->setPlaceholderText(placeholder);
    return edit;
}

QRadioButton* MakeRadio(QWidget* parent, const QString& name, const QString& caption)
{
    auto* radio = new QRadioButton(caption, parent);
    radio->setObjectName(name);
    return radio;
}

}  // namespace

TGroupingBox::TGroupingBox(TSession& session, QWidget* parent)
    : QGroupBox(QStringLiteral("Gruppierung"), parent), Session(session)
{
    setObjectName(QStringLiteral("gbGrouping"));
    rbGender = MakeRadio(this, QStringLiteral("rbGender"), QStringLiteral("nach &Geschlecht"));
    rbGender->setChecked(true);
    rbCriterion = MakeRadio(this, QStringLiteral("rbCriterion"), QStringLiteral("nach &Kriterium:"));
    cbCriterion = new QComboBox(this);
    cbCriterion->setObjectName(QStringLiteral("cbCriterion"));
    cbCriterion->setAccessibleName(QStringLiteral("Kriterium"));
    const TDataClass& names = *session.Data;
    for (int n = 1; n <= StoredCriteria; ++n)
        cbCriterion->addItem(QStringLiteral("%1 %2").arg(n).arg(names.CriterionNames[n]), n);
    cbCriterionRule = new QComboBox(this);
    cbCriterionRule->setObjectName(QStringLiteral("cbCriterionRule"));
    cbCriterionRule->setAccessibleName(QStringLiteral("Gruppen des Kriteriums"));
    cbCriterionRule->addItems({QStringLiteral("je Wert eine Gruppe"), QStringLiteral("gleich / ungleich"),
                               QStringLiteral("unter / ab Schwelle")});
    edCriterionValue = MakeEdit(this, QStringLiteral("edCriterionValue"), QStringLiteral("Wert oder Schwelle"),
                                QStringLiteral("Wert"));
    rbAge = MakeRadio(this, QStringLiteral("rbAge"), QStringLiteral("nach &Altersgruppen, Grenzen:"));
    edAgeBands =
        MakeEdit(this, QStringLiteral("edAgeBands"), QStringLiteral("Altersgrenzen"), QStringLiteral("z. B. 18,30,50"));
    rbFilters = MakeRadio(this, QStringLiteral("rbFilters"), QStringLiteral("nach &Filtern, Dateimuster:"));
    edFilters = MakeEdit(this, QStringLiteral("edFilters"), QStringLiteral("Dateimuster der Gruppen"),
                         QStringLiteral("je Gruppe ein Muster, durch ; getrennt, z. B. 0??m*; 0??w*"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(rbGender, 0, 0);
    layout->addWidget(rbCriterion, 1, 0);
    layout->addWidget(cbCriterion, 1, 1);
    layout->addWidget(cbCriterionRule, 1, 2);
    layout->addWidget(edCriterionValue, 1, 3);
    layout->addWidget(rbAge, 2, 0);
    layout->addWidget(edAgeBands, 2, 1, 1, 3);
    layout->addWidget(rbFilters, 3, 0);
    layout->addWidget(edFilters, 3, 1, 1, 3);
    layout->setColumnStretch(1, 1);

    for (QRadioButton* radio : {rbGender, rbCriterion, rbAge, rbFilters})
        connect(radio, &QRadioButton::toggled, this, [this] {
            EnableChoices();
            Q_EMIT Changed();
        });
    for (QComboBox* combo : {cbCriterion, cbCriterionRule})
        connect(combo, &QComboBox::currentIndexChanged, this, [this] {
            EnableChoices();
            Q_EMIT Changed();
        });
    for (QLineEdit* edit : {edCriterionValue, edAgeBands, edFilters})
        connect(edit, &QLineEdit::textChanged, this, &TGroupingBox::Changed);
    EnableChoices();
}

void TGroupingBox::EnableChoices()
{
    cbCriterion->setEnabled(rbCriterion->isChecked());
    cbCriterionRule->setEnabled(rbCriterion->isChecked());
    edCriterionValue->setEnabled(rbCriterion->isChecked() && cbCriterionRule->currentIndex() > 0);
    edAgeBands->setEnabled(rbAge->isChecked());
    edFilters->setEnabled(rbFilters->isChecked());
}

TGroupingChoice TGroupingBox::Choice() const
{
    // The same words as merla-cli's --by, read by the same parser.
    QString text = QStringLiteral("gender");
    QStringList patterns;
    if (rbCriterion->isChecked()) {
        static const QString rules[] = {QString(), QStringLiteral("="), QStringLiteral(">=")};
        text = QStringLiteral("criterion:%1").arg(cbCriterion->currentData().toInt());
        if (cbCriterionRule->currentIndex() > 0) {
            const QString value = edCriterionValue->text().trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
            if (value.isEmpty())
                throw EMerlaError(QStringLiteral("Bitte geben Sie den Wert oder die Schwelle des Kriteriums an."));
            text += rules[cbCriterionRule->currentIndex()] + value;
        }
    } else if (rbAge->isChecked()) {
        text = QStringLiteral("age:") + edAgeBands->text().remove(QLatin1Char(' '));
    } else if (rbFilters->isChecked()) {
        text = QStringLiteral("filters");
        for (const QString& pattern : edFilters->text().split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (!pattern.trimmed().isEmpty())
                patterns << pattern.trimmed();
    }
    return ParseGrouping(Session.Options, text, patterns);
}
