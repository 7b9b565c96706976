#pragma once

#include <QHash>
#include <QStaticText>
#include <QStyledItemDelegate>

// Paints the cells of a tableau of short texts: background, text at the
// cell's alignment in its colour, selection and focus. The style's own item
// painting lays every text out anew on each paint, which for the hundreds of
// cells of the answer tableau was most of the program's start; here each
// distinct text is laid out once.
class TPlainCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    mutable QHash<QString, QStaticText> Texts;

    void DrawText(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index, const QString& text,
                  const QColor& colour) const;
    const QStaticText& LaidOut(const QString& text, const QFont& font) const;
};
