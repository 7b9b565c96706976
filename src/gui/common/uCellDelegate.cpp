#include "gui/common/uCellDelegate.h"

#include <QApplication>
#include <QPainter>

namespace {

template <typename T>
T RoleOr(const QModelIndex& index, int role, const T& otherwise)
{
    const QVariant value = index.data(role);
    return value.isValid() ? qvariant_cast<T>(value) : otherwise;
}

}  // namespace

void TPlainCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The roles are read one by one: the style option the base class fills
    // asks the model for every role there is, for each cell on each paint.
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    if (selected)
        painter->fillRect(option.rect, option.palette.brush(QPalette::Highlight));
    else if (const QVariant background = index.data(Qt::BackgroundRole); background.isValid())
        painter->fillRect(option.rect, qvariant_cast<QBrush>(background));

    if (const QString text = index.data(Qt::DisplayRole).toString(); !text.isEmpty()) {
        const QColor colour = selected
                                  ? option.palette.color(QPalette::HighlightedText)
                                  : RoleOr(index, Qt::ForegroundRole, option.palette.brush(QPalette::Text)).color();
        DrawText(painter, option, index, text, colour);
    }

    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(option);
        focus.backgroundColor = option.palette.color(selected ? QPalette::Highlight : QPalette::Base);
        const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, option.widget);
    }
}

void TPlainCellDelegate::DrawText(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                                  const QString& text, const QColor& colour) const
{
    const QFont font = RoleOr(index, Qt::FontRole, option.font);
    const Qt::Alignment alignment(RoleOr(index, Qt::TextAlignmentRole, int(option.displayAlignment)));
    // The same inner margin as the style's item text.
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
    const QRect area = option.rect.adjusted(margin, 0, -margin, 0);
    const QStaticText& laidOut = LaidOut(text, font);
    const QSize size = laidOut.size().toSize();
    const QRect place = QStyle::alignedRect(option.direction, alignment, size, area);
    // A text wider than its cell is cut at the cell's edge.
    const bool clip = size.width() > area.width() || size.height() > option.rect.height();
    if (clip) {
        painter->save();
        painter->setClipRect(option.rect, Qt::IntersectClip);
    }
    painter->setFont(font);
    painter->setPen(colour);
    painter->drawStaticText(place.topLeft(), laidOut);
    if (clip)
        painter->restore();
}

const QStaticText& TPlainCellDelegate::LaidOut(const QString& text, const QFont& font) const
{
    auto found = Texts.find(text);
    if (found == Texts.end()) {
        found = Texts.insert(text, QStaticText(text));
        found->setTextFormat(Qt::PlainText);
        found->setPerformanceHint(QStaticText::AggressiveCaching);
        found->prepare(QTransform(), font);
    }
    return *found;
}
