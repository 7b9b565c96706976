/*
 * Builds a dialog's closing row: a stretch pushes btOk and btCancel right. Only Cancel is wired,
 * to reject; the caller connects Ok. Both buttons belong to the dialog, and the row goes under
 * layout.
 */
#include "app/uDialogParts.h"

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>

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
