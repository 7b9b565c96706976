#include "questionnaire/AnswerTableauModel.h"

#include "questionnaire/AnswerTableau.h"

#include <QBrush>

void TAnswerTableauModel::SetTableau(const tpReportGrid& texts, int itemCount)
{
    beginResetModel();
    Texts = texts;
    ItemCount = itemCount;
    endResetModel();
}

int TAnswerTableauModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(Texts.size()); }

int TAnswerTableauModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || Texts.isEmpty() ? 0 : int(Texts[0].size());
}

QVariant TAnswerTableauModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole: return Texts[index.row()].value(index.column());
    case Qt::BackgroundRole: return QBrush(ToQColor(AnswerCellColor(index.column(), index.row(), ItemCount)));
    case Qt::ForegroundRole: return QBrush(Qt::black);
    case Qt::TextAlignmentRole: return int(Qt::AlignRight | Qt::AlignTop);
    default: return QVariant();
    }
}
