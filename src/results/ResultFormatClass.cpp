#include "results/ResultFormatClass.h"

#include "results/GraphParamClass.h"
#include "settings/OptionsClass.h"
#include "settings/tools.h"

#include <algorithm>
#include <cmath>

namespace {

// The cell text marks this fixed number as empty, whatever the setting says.
constexpr float EmptyCellValue = 56789.0f;

TColor SignColor(long double value)
{
    if (value > 0)
        return ColorRed;
    if (value < 0)
        return ColorBlue;
    return ColorMaroon;
}

bool LayoutFitsMatrix(const tpResultLayout& layout)
{
    return layout.Matrix != nullptr && layout.RowCount >= 2 && layout.RowCount <= MaxSituations + 2
        && layout.ColCount >= 2 && layout.ColCount <= MaxDimensions + 2 && layout.ItemCount >= 0
        && layout.ItemCount <= MaxItems;
}

}  // namespace

tpResultLayout MakeResultLayout(const TOptionsClass& options, const tpResultMatrix& matrix)
{
    tpResultLayout layout;
    layout.RowCount = options.SituationCount + 2;
    layout.ColCount = options.DimensionCount + 2;
    layout.ItemCount = options.ItemCount;
    layout.Matrix = &matrix;
    layout.ColumnLabels = options.DimensionShorts;
    for (int situation = 1; situation <= MaxSituations; ++situation)
        layout.RowLabels[situation] = SituationLetter(situation);
    layout.MissingMark = options.MissingMark;
    return layout;
}

TResultFormatClass::TResultFormatClass(const tpResultLayout& layout, int decimals,
                                       const tpItemCharacters& itemIsResource)
    : Layout(layout)
    , Decimals(decimals)
    , NumberFormat(QStringLiteral("%.%1f").arg(decimals))
{
    // Every later index into the matrix and the label tables rests on these counts.
    if (!LayoutFitsMatrix(layout))
        throw EMerlaError(QStringLiteral("TResultFormatClass.Create: invalid layout!"));
    ComputeDimensionBalance(itemIsResource);
    const double perItems = Layout.ItemCount * 3.0;
    SetScaleMaxima((Layout.RowCount - 2) * perItems, perItems, 100, 12);
}

// Counted over the layout's own dimensions and items, so a format never depends
// on which case model happens to be in force elsewhere in the process.
void TResultFormatClass::ComputeDimensionBalance(const tpItemCharacters& itemIsResource)
{
    const int dimensionCount = Layout.ColCount - 2;
    for (int dimension = 1; dimension <= dimensionCount; ++dimension) {
        int resourceItems = 0;
        for (int item = 1; item <= Layout.ItemCount; ++item)
            if (itemIsResource[dimension][item] == 1)
                ++resourceItems;
        if (resourceItems == 0) {
            DimensionBalance[dimension] = 1;
            continue;
        }
        const float quotient = static_cast<float>(Layout.ItemCount) / static_cast<float>(resourceItems);
        DimensionBalance[dimension] = quotient > 2 ? 1 : quotient == 2 ? 0 : 2;
    }
}

void TResultFormatClass::SetScaleMaxima(double dimAll, double dimOne, double sitAll, double sitOne)
{
    DimScaleMaxAll = dimAll;
    DimScaleMaxOne = dimOne;
    SitScaleMaxAll = sitAll;
    SitScaleMaxOne = sitOne;
}

int TResultFormatClass::getRowCount() const { return Layout.RowCount; }

float TResultFormatClass::MatrixCell(int row, int column) const
{
    if (row < 0 || row >= ResultRows || column < 0 || column >= ResultColumns)
        throw EMerlaError(QStringLiteral("TResultFormatClass: matrix cell (%1, %2) does not exist!").arg(row).arg(column));
    return (*Layout.Matrix)[row][column];
}

float TResultFormatClass::CellValue(int row, int column) const { return MatrixCell(row - 1, column - 1); }

void TResultFormatClass::CheckGridCell(int row, int column) const
{
    if (row < 0 || row >= getRowCount() || column < 0 || column >= getColCount())
        throw EMerlaError(QStringLiteral("TResultFormatClass: grid cell (%1, %2) does not exist!").arg(row).arg(column));
}

QString TResultFormatClass::ColumnLabel(int column) const { return Layout.ColumnLabels[column - 1]; }

QString TResultFormatClass::getCell(int row, int column) const { return formatCell(row, column, NumberFormat); }

QString TResultFormatClass::formatCell(int row, int column, const QString& numberFormat) const
{
    CheckGridCell(row, column);
    if (row == 1 && column == 1)
        return QStringLiteral("Sum");
    if (row + column <= 1)
        return QString();
    if (column == 0)
        return Layout.RowLabels[row - 1];
    if (row == 0)
        return ColumnLabel(column);
    const float value = CellValue(row, column);
    if (value == EmptyCellValue)
        return QStringLiteral("<>");
    return QString::asprintf(numberFormat.toLatin1().constData(), static_cast<double>(value));
}

TColor TResultFormatClass::BalanceColor(int column, TColor otherwise) const
{
    if (column < 2)
        return otherwise;
    switch (DimensionBalance[column - 1]) {
    case 2:
        return ColorGreen;
    case 0:
        return ColorOlive;
    default:
        return otherwise;
    }
}

TColor TResultFormatClass::getCellColor(int row, int column) const
{
    CheckGridCell(row, column);
    return BalanceColor(column, isSumCell(row, column) ? ColorMaroon : ColorBlack);
}

TColor TResultFormatClass::RuleColor(int row, int column, TValueRule rule) const
{
    CheckGridCell(row, column);
    if (row == 0 || column == 0)
        return BalanceColor(column, ColorBlack);
    const float value = CellValue(row, column);
    if (rule == TValueRule::RoundedSign)
        return SignColor(RoundHalfEven(value));
    if (rule == TValueRule::ExactSign)
        return SignColor(value);
    if (row == 1 && column == 1)
        return ColorMaroon;
    if (value >= 60)
        return ColorRed;
    return value > 40 ? ColorSilver : ColorBlue;
}

QString TResultFormatClass::getCellColorHtml(int row, int column) const
{
    return ColorToHtml(getCellColor(row, column));
}

QString TResultFormatClass::getStrongTag(int row, int column, int which) const
{
    if (!isSumCell(row, column))
        return QString();
    return which == 1 ? QStringLiteral("<strong>") : QStringLiteral("</strong>");
}

QString TResultFormatClass::getSummary() const
{
    return QString::asprintf("Ressourcen-Defizite-Quotient: %.2f  Antwortniveau: %.1f  Differenziertheit: %.1f",
                             static_cast<double>(MatrixCell(0, 0)), static_cast<double>(MatrixCell(7, 0)),
                             static_cast<double>(MatrixCell(8, 0)));
}

QString TResultFormatClass::getNote() const
{
    return QStringLiteral("Situationskennwerte beziehen sich nur auf Defizite");
}

// The largest absolute value of the shown line, at least 1 so that bars never
// divide by zero; an empty value counts as 1.
double TResultFormatClass::RelativeScaleMax(bool byDimension, int line) const
{
    const int count = byDimension ? Layout.ColCount - 2 : Layout.RowCount - 2;
    double largest = 1.0;
    for (int k = 1; k <= count; ++k) {
        const float magnitude = std::fabs(byDimension ? MatrixCell(line, k) : MatrixCell(k, line));
        largest = std::max(largest, magnitude == Layout.MissingMark ? 1.0 : static_cast<double>(magnitude));
    }
    return largest;
}

// The fixed maxima are also held at 1 or more: they only fall below it for a
// questionnaire without items or situations, where the bars would divide by zero.
double TResultFormatClass::getDimensionScaleMax(const TGraphParamClass& params) const
{
    if (params.Relative)
        return RelativeScaleMax(true, std::max(0, params.SelectedSituation));
    return std::max(1.0, params.SelectedSituation == -1 ? DimScaleMaxAll : DimScaleMaxOne);
}

double TResultFormatClass::getSituationScaleMax(const TGraphParamClass& params) const
{
    if (params.Relative)
        return RelativeScaleMax(false, std::max(0, params.SelectedDimension));
    return std::max(1.0, params.SelectedDimension == -1 ? SitScaleMaxAll : SitScaleMaxOne);
}

double TResultFormatClass::getDimensionBar(int column, const TGraphParamClass& params) const
{
    const float value = MatrixCell(std::max(0, params.SelectedSituation), column - 1);
    const double shown = value == Layout.MissingMark ? 0.0 : value;
    return shown / getDimensionScaleMax(params);
}

double TResultFormatClass::getSituationBar(int row, const TGraphParamClass& params) const
{
    const float value = MatrixCell(row - 1, std::max(0, params.SelectedDimension));
    const double shown = value == Layout.MissingMark ? 0.0 : value;
    return shown / getSituationScaleMax(params);
}
