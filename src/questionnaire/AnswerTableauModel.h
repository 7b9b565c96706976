#pragma once

#include "reports/ReportClass.h"

#include <QAbstractTableModel>

// The answer tableau as a table for the main window's grid: the texts of
// AnswerGridTexts in the colours of AnswerCellColor, right and top aligned.
// The colours follow from a cell's place, so a new tableau is one exchange
// of texts instead of hundreds of items.
class TAnswerTableauModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void SetTableau(const tpReportGrid& texts, int itemCount);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    tpReportGrid Texts;
    int ItemCount = 0;
};
