#include "gui/common/uDialogParts.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

TClosingButtons AddClosingButtons(QDialog* dialog, QBoxLayout* layout, const QString& okCaption,
                                  const QString& cancelCaption)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* btOk = new QPushButton(okCaption, dialog);
    btOk->setObjectName(QStringLiteral("btOk"));
    btOk->setDefault(true);
    auto* btCancel = new QPushButton(cancelCaption, dialog);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    QObject::connect(btCancel, &QPushButton::clicked, dialog, &QDialog::reject);
    row->addWidget(btOk);
    row->addWidget(btCancel);
    layout->addLayout(row);
    return {btOk, btCancel, row};
}

TGenderChoice MakeGenderChoice(QDialog* dialog)
{
    auto* box = new QGroupBox(QStringLiteral("Geschlecht"), dialog);
    box->setObjectName(QStringLiteral("rgGender"));
    auto* layout = new QHBoxLayout(box);
    auto* rbMale = new QRadioButton(QStringLiteral("männlich"), box);
    rbMale->setObjectName(QStringLiteral("rbMale"));
    auto* rbFemale = new QRadioButton(QStringLiteral("weiblich"), box);
    rbFemale->setObjectName(QStringLiteral("rbFemale"));
    layout->addWidget(rbMale);
    layout->addWidget(rbFemale);
    auto* group = new QButtonGroup(dialog);
    group->addButton(rbMale, 1);
    group->addButton(rbFemale, 2);
    return {box, rbMale, rbFemale, group};
}

QLabel* NewContentLabel(const QString& name, const QString& purpose, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setAccessibleDescription(purpose);
    label->setTextFormat(Qt::PlainText);
    return label;
}
