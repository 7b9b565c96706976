#pragma once

// The picture of the result grid that a report receives: the headings and
// labels of the result, the line shown beside the bars, the bars and the
// caption, painted on an image the way the results window's grid paints
// itself. The window and merla-cli draw their report pictures here, so a
// report looks the same whichever of them wrote it.

#include "results/ChartGeometry.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QStringList>

class QPainter;

// How the grid looks: the area its cells are laid out in (the grid's visible
// part), its font and its colours.
struct TGridLook {
    QSize Area;
    QFont Font;
    QColor Base = Qt::white;                 // behind the cells
    QColor Heading = QColor(239, 239, 239);  // the heading row and the label column
    QColor GridLine = QColor(199, 199, 199);
};

// The grid of the results window as it is shown in a window of 1200 × 860
// pixels in Qt's own style with the application's font: the look of the
// pictures merla-cli draws, so that its reports keep the pictures they had
// when it drew them through the window. Needs a QGuiApplication.
TGridLook BatchGridLook();

// The texts of the grid while the chart is shown: the headings, the labels
// and "Sum" as in the table, the shown line in the sum row or column, every
// other cell empty.
QList<QStringList> ChartGridTexts(const TResultFormatClass& format, const TChartPlan& plan);

// Paints the bars of the plan, and its caption in black on white in the
// lower right corner of the cells, whose last pixel is lowerRight.
void PaintChart(QPainter& painter, const TChartPlan& plan, const QPoint& lowerRight, const QFont& font);

// The report picture of a result shown as a chart: the grid's visible cells
// and a border of two pixels, as the grid laid out in look.Area draws them.
// The cells are those of that layout: the CellRect and GridRowCount of chart
// are not read.
QImage DrawChartPicture(TChartInput chart, const TGridLook& look);
