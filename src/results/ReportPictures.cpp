#include "results/ReportPictures.h"

#include "results/ResultView.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace {

// An item view keeps a cell's text this far from the cell's sides.
constexpr int TextMargin = 3;

// The grid's cells: equal columns and rows of the grid's default sizes, each
// cell one pixel smaller than its slot, where the grid lines run.
struct TGridLayout {
    int Rows = 0;
    int Columns = 0;
    int ColumnWidth = 0;
    int RowHeight = 0;

    QRect Cell(int row, int column) const
    {
        return QRect(column * ColumnWidth, row * RowHeight, ColumnWidth - 1, RowHeight - 1);
    }
    int Width() const { return Columns * ColumnWidth; }
    int Height() const { return Rows * RowHeight; }
};

TGridLayout LayOutGrid(const QSize& area, int rows, int columns)
{
    return {rows, columns, std::max(8, DefaultColumnWidth(area.width(), columns)), DefaultRowHeight(area.height(), rows)};
}

// Lays the text out in lines of the given width and returns their height.
// With a height limit the layout ends at the line after which the next one
// would not fit; *lastShown is that line when more text follows, else -1.
qreal LayOutLines(QTextLayout& layout, int width, int limit = -1, int* lastShown = nullptr)
{
    if (lastShown)
        *lastShown = -1;
    qreal height = 0;
    layout.beginLayout();
    for (int index = 0;; ++index) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
        if (limit > 0 && lastShown && height + line.height() > limit) {
            if (layout.createLine().isValid())
                *lastShown = index;
            break;
        }
    }
    layout.endLayout();
    return height;
}

// What an item view shows of a cell text in area: the lines that fit, a line
// too wide for the area and the last line shown before hidden ones cut with
// an ellipsis. top receives where the first shown line begins: the text is
// centred vertically, its start kept in view.
QString ShownText(const QString& text, const QTextOption& option, const QFont& font, const QRect& area, qreal& top)
{
    QTextLayout layout(text, font);
    layout.setTextOption(option);
    int lastShown = -1;
    LayOutLines(layout, area.width(), area.height(), &lastShown);
    const int blockHeight = qRound(layout.boundingRect().height());
    const int blockTop = area.top() + area.height() / 2 - blockHeight / 2;
    top = blockTop;

    const QFontMetrics metrics(font);
    QString shown;
    qreal bottom = 0;
    const int lineCount = layout.lineCount();
    for (int index = 0; index < lineCount; ++index) {
        const QTextLine line = layout.lineAt(index);
        bottom += line.height();
        if (bottom + blockTop <= area.top()) {
            top += line.height();
            continue;
        }
        QString part = text.mid(line.textStart(), line.textLength());
        const bool tooWide = line.naturalTextWidth() > area.width();
        bool lastBeforeHidden = index == lastShown;
        if (!tooWide && index + 1 < lineCount) {
            // Less than half of the next line in view: this one ends the text.
            const int nextMiddle = int(bottom + layout.lineAt(index + 1).height() / 2);
            lastBeforeHidden = lastBeforeHidden || nextMiddle + blockTop > area.top() + area.height();
        }
        if (tooWide || lastBeforeHidden) {
            if (lastBeforeHidden) {
                if (part.endsWith(QChar::LineSeparator))
                    part.chop(1);
                part += QChar(0x2026);
            }
            shown += metrics.elidedText(part, Qt::ElideRight, area.width());
            if (index < lineCount - 1 && !shown.endsWith(QChar::LineSeparator))
                shown += QChar::LineSeparator;
        } else {
            shown += part;
        }
        if (bottom + blockTop >= area.bottom() || index == lastShown)
            break;
    }
    return shown;
}

// A cell's text, right-aligned and centred vertically, wrapped at word
// boundaries as the grid wraps it.
void PaintCellText(QPainter& painter, const QRect& cell, const QString& text, const QFont& font, const QColor& color)
{
    const QRect area = cell.adjusted(TextMargin, 0, -TextMargin, 0);
    QTextOption option(Qt::AlignRight | Qt::AlignVCenter);
    option.setWrapMode(QTextOption::WordWrap);
    option.setTextDirection(Qt::LeftToRight);
    qreal top = 0;
    QTextLayout layout(ShownText(text, option, font, area, top), font);
    layout.setTextOption(option);
    LayOutLines(layout, area.width());
    painter.setPen(color);
    layout.draw(&painter, QPointF(area.left(), top));
}

void PaintCells(QPainter& painter, const TGridLayout& grid, const QList<QStringList>& texts, const TChartInput& chart,
                const TGridLook& look)
{
    const TResultFormatClass& format = *chart.Format;
    for (int row = 0; row < grid.Rows; ++row)
        for (int column = 0; column < grid.Columns; ++column) {
            const QRect cell = grid.Cell(row, column);
            painter.save();
            painter.setClipRect(cell);
            if (row == 0 || column == 0)
                painter.fillRect(cell, look.Heading);
            const QString& text = texts[row][column];
            if (!text.isEmpty()) {
                QFont font = look.Font;
                font.setBold(format.isSumCell(row, column));
                const TColor color = DisplayCellColor(format, *chart.Params, chart.Evaluation, true, row, column);
                PaintCellText(painter, cell, text, font, ToQColor(color));
            }
            painter.restore();
        }
}

// The lines between the cells, over the cells' extent.
void PaintGridLines(QPainter& painter, const TGridLayout& grid, const QColor& color)
{
    painter.setPen(QPen(color, 1));
    for (int row = 0; row < grid.Rows; ++row) {
        const int y = (row + 1) * grid.RowHeight - 1;
        painter.drawLine(0, y, grid.Width() - 1, y);
    }
    for (int column = 0; column < grid.Columns; ++column) {
        const int x = (column + 1) * grid.ColumnWidth - 1;
        painter.drawLine(x, 0, x, grid.Height() - 1);
    }
}

}  // namespace

TGridLook BatchGridLook()
{
    TGridLook look;
    look.Area = QSize(1020, 351);
    look.Font = QGuiApplication::font();
    return look;
}

QList<QStringList> ChartGridTexts(const TResultFormatClass& format, const TChartPlan& plan)
{
    QList<QStringList> texts;
    for (int row = 0; row < format.getRowCount(); ++row) {
        QStringList line;
        for (int column = 0; column < format.getColCount(); ++column) {
            const bool value = row >= 1 && column >= 1 && !(row == 1 && column == 1);
            line << (value ? QString() : format.getCell(row, column));
        }
        texts << line;
    }
    for (const TChartLineCell& cell : plan.LineCells)
        if (cell.Row < texts.size() && cell.Column < texts[cell.Row].size())
            texts[cell.Row][cell.Column] = cell.Text;
    return texts;
}

void PaintChart(QPainter& painter, const TChartPlan& plan, const QPoint& lowerRight, const QFont& font)
{
    painter.setPen(Qt::NoPen);
    for (const TChartBar& bar : plan.Bars)
        painter.fillRect(QRect(QPoint(bar.X1, bar.Y1), QPoint(bar.X2, bar.Y2)).normalized(), ToQColor(bar.Color));
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(plan.Caption);
    const QRect caption(lowerRight.x() - width - 2, lowerRight.y() - metrics.height() - 2, width, metrics.height());
    painter.fillRect(caption, Qt::white);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter, plan.Caption);
}

QImage DrawChartPicture(TChartInput chart, const TGridLook& look)
{
    const TResultFormatClass& format = *chart.Format;
    const TGridLayout grid = LayOutGrid(look.Area, format.getRowCount(), format.getColCount());
    chart.GridRowCount = grid.Rows;
    chart.CellRect = [&grid](int row, int column) {
        const QRect cell = grid.Cell(row, column);
        return TCellRect{cell.left(), cell.top(), cell.right(), cell.bottom()};
    };
    const TChartPlan plan = PlanChart(chart);

    // Drawn at one pixel per unit whatever the screen's scale, so a report's
    // picture has the same size on every machine.
    const int width = std::min(grid.Width(), look.Area.width() - 2);
    const int height = std::min(grid.Height(), look.Area.height() - 2);
    QImage picture(width + 2, height + 2, QImage::Format_RGB32);
    picture.fill(look.Base);
    QPainter painter(&picture);
    painter.setFont(look.Font);
    PaintCells(painter, grid, ChartGridTexts(format, plan), chart, look);
    PaintGridLines(painter, grid, look.GridLine);
    const QPoint lowerRight(std::min(grid.Width(), look.Area.width()) - 1,
                            std::min(grid.Height(), look.Area.height()) - 1);
    PaintChart(painter, plan, lowerRight, look.Font);
    return picture;
}
