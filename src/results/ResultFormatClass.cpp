/*
 * Turns a result matrix into the results grid and its colours, the chart's bar lengths and scales,
 * and the external-criteria tables. Grid row 0 and column 0 hold the labels, grid (1, 1) is "Sum",
 * and any other grid cell (r, c) shows matrix cell (r - 1, c - 1). The criteria tables read fixed
 * matrix rows from 7 on, which lie beyond the layout's own row count. A format stores the layout,
 * which points at the matrix, so that matrix must outlive both. The constructor validates the
 * layout before computing the dimension balance codes and the fixed scale maxima that every later
 * call relies on.
 */
#include "results/ResultFormatClass.h"

#include "case/DataClass.h"
#include "extra/ZAClass.h"
#include "results/GraphParamClass.h"
#include "settings/OptionsClass.h"
#include "settings/tools.h"

#include <algorithm>
#include <cmath>

namespace {

// The cell text marks this fixed number as empty, whatever the setting says.
constexpr float EmptyCellValue = 56789.0f;

// Used by the two sign rules of RuleColor: positive is red, negative is blue, and exactly zero is
// maroon.
TColor SignColor(long double value)
{
    if (value > 0)
        return ColorRed;
    if (value < 0)
        return ColorBlue;
    return ColorMaroon;
}

// The format string is passed to printf as Latin-1, and the empty marker is matched by exact float
// equality.
QString ValueText(float value, const QString& numberFormat)
{
    if (value == EmptyCellValue)
        return QStringLiteral("<>");
    return QString::asprintf(numberFormat.toLatin1().constData(), static_cast<double>(value));
}

// The counts include the heading row and column and the sum row and column, so six situations give
// RowCount 8, at most MaxSituations + 2.
bool LayoutFitsMatrix(const tpResultLayout& layout)
{
    return layout.Matrix != nullptr && layout.RowCount >= 2 && layout.RowCount <= MaxSituations + 2
           && layout.ColCount >= 2 && layout.ColCount <= MaxDimensions + 2 && layout.ItemCount >= 0
           && layout.ItemCount <= MaxItems;
}

// --- external criteria ----------------------------------------------------------

const QString CriteriaNumberFormat = QStringLiteral("%.3g");
// The time of measurement is a year with its fraction, which three
// significant digits would reduce to an exponent.
const QString MeasurementTimeFormat = QStringLiteral("%.2f");

// Rows 2 to LastCriterionRow carry criteria in the biographical table; the rows below hold only
// the legend, if anything.
constexpr int BiographicalRows = 19;
constexpr int BiographicalCols = 4;
constexpr int LastCriterionRow = 17;

// One additional questionnaire in the criteria table: value (row r, column c)
// is matrix cell (ValueRowBase + c, r + ValueColumnShift).
struct TQuestionnaireTable {
    int Rows;
    int Cols;
    const char* Title;
    std::array<const char*, 3> Headings;
    int ValueRowBase;
    int ValueColumnShift;
};

// Entry 0 is left empty so a questionnaire kind indexes the table directly. For PSSI, value (row
// 2, column 1) is matrix cell (9, 1). Headings has room for three, and only as many as Cols - 1
// are ever read.
const std::array<TQuestionnaireTable, LastQuestionnaireKind + 1> QuestionnaireTables = {{
    {},
    {16, 3, "PSSI:", {"Rohwert", "T-Wert"}, 8, -1},
    {6, 3, "STAXI:", {"Rohwert", "Stanine"}, 10, -1},
    {9, 3, "FKK:", {"Rohwert", "T-Wert"}, 10, 3},
    {4, 3, "Intelligenz:", {"Rohwert", "IQ-Punkte"}, 8, 13},
    {4, 3, "Lügen-Skalen:", {"Rohwert", "Stanine/T-Wert"}, 10, 10},
    {11, 3, "Fremdeinschätzung / IPDE:", {"Rohwert", "IPDE Screening"}, 12, -1},
    {16, 4, "Familiensystemtest (FAST):", {"typisch (TR)", "ideal (IR)", "Konflikt (KR)"}, 14, -1},
}};

bool IsCriteriaKind(int kind) { return kind >= BiographicalCriteriaKind && kind <= LastQuestionnaireKind; }

// Both checks rest on the kinds being numbered in order: biographical first, then free criteria,
// then the questionnaires up to LastQuestionnaireKind.
bool IsQuestionnaireKind(int kind) { return kind > FreeCriteriaKind && kind <= LastQuestionnaireKind; }

// Without the offence-related criteria the right half of the biographical
// table closes up: its rows then show criteria 17, 18, 19, 24, 29..32.
int RightHalfRow(int row, bool criminal)
{
    // Without offence criteria, row 5 maps to 9, rows 6 to 9 map to 14 to 17, and rows 10 on
    // exceed LastCriterionRow and stay empty. Rows 2 to 4 keep their numbers.
    if (criminal || row < 5)
        return row;
    return row == 5 ? 9 : row + 8;
}

// Row 2 shows criterion 1 and row 17 criterion 16; the right half adds 15, so right row 2 is
// criterion 17 and right row 17 is criterion 32.
int LeftCriterion(int row) { return row - 1; }

int RightCriterion(int rightRow) { return rightRow + 15; }

tpCriteriaSource MakeCriteriaSource(const TDataClass& data)
{
    tpCriteriaSource source;
    // Criteria are numbered from 1 in the data but stored from index 0 here, so criterion n sits
    // at index n - 1 in both lists.
    for (int criterion = 1; criterion <= MaxCriteria; ++criterion) {
        source.CriterionNames.append(data.CriterionNames[criterion]);
        source.CriterionInUse.append(data.CriterionInUse[criterion]);
    }
    source.Criminal = data.Criminal;
    source.LastResultColumn = data.LastResultColumn;
    source.FreeSlotNames = data.Questionnaire(FreeCriteriaKind).RowNames;
    for (int kind = 1; kind <= LastQuestionnaireKind; ++kind)
        source.RowNames[kind] = data.Questionnaire(kind).RowNames;
    return source;
}

}  // namespace

tpResultLayout MakeResultLayout(const TOptionsClass& options, const tpResultMatrix& matrix)
{
    tpResultLayout layout;
    // Two extra rows and columns for the headings and the sums: 6 situations and 17 dimensions
    // give an 8 × 19 grid.
    layout.RowCount = options.SituationCount + 2;
    layout.ColCount = options.DimensionCount + 2;
    layout.ItemCount = options.ItemCount;
    // Only the address is kept; the matrix is read on every cell request.
    layout.Matrix = &matrix;
    layout.ColumnLabels = options.DimensionShorts;
    // RowLabels[situation] serves grid row situation + 1, because formatCell reads RowLabels[row -
    // 1].
    for (int situation = 1; situation <= MaxSituations; ++situation)
        layout.RowLabels[situation] = SituationLetter(situation);
    layout.MissingMark = options.MissingMark;
    return layout;
}

// The criteria tables need this overload; the other leaves the criteria source empty, so its free
// criteria table has only its two heading rows.
tpResultLayout MakeResultLayout(const TOptionsClass& options, const tpResultMatrix& matrix, const TDataClass& data)
{
    tpResultLayout layout = MakeResultLayout(options, matrix);
    layout.Criteria = MakeCriteriaSource(data);
    return layout;
}

// The number format becomes "%.2f" for two decimals.
TResultFormatClass::TResultFormatClass(const tpResultLayout& layout, int decimals,
                                       const tpItemCharacters& itemIsResource)
    : Layout(layout), Decimals(decimals), NumberFormat(QStringLiteral("%.%1f").arg(decimals))
{
    // Every later index into the matrix and the label tables rests on these counts.
    if (!LayoutFitsMatrix(layout))
        throw EMerlaError(QStringLiteral("TResultFormatClass.Create: invalid layout!"));
    // The balance codes use Layout's counts, which the check above has just bounded.
    ComputeDimensionBalance(itemIsResource);
    // Each item scores up to 3. With 10 items and 6 situations the dimension maxima are 180 for
    // all situations and 30 for one; the situation maxima are fixed at 100 and 12.
    const double perItems = Layout.ItemCount * 3.0;
    SetScaleMaxima((Layout.RowCount - 2) * perItems, perItems, 100, 12);
}

// Counted over the layout's own dimensions and items, so a format never depends
// on which case model happens to be in force elsewhere in the process.
void TResultFormatClass::ComputeDimensionBalance(const tpItemCharacters& itemIsResource)
{
    // DimensionBalance is indexed by dimension from 1, and BalanceColor reaches it through grid
    // column - 1, so grid column 2 is dimension 1.
    const int dimensionCount = Layout.ColCount - 2;
    for (int dimension = 1; dimension <= dimensionCount; ++dimension)
        DimensionBalance[dimension] = DimensionBalanceCode(itemIsResource, dimension, Layout.ItemCount);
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
    // Bounded by the full matrix size, not by the layout's counts, so the criteria rows past the
    // shown situations can still be read.
    if (row < 0 || row >= ResultRows || column < 0 || column >= ResultColumns)
        throw EMerlaError(
            QStringLiteral("TResultFormatClass: matrix cell (%1, %2) does not exist!").arg(row).arg(column));
    return (*Layout.Matrix)[row][column];
}

float TResultFormatClass::CellValue(int row, int column) const { return MatrixCell(row - 1, column - 1); }

void TResultFormatClass::CheckGridCell(int row, int column) const
{
    // Bounded by the layout's counts, so only cells the grid actually shows pass.
    if (row < 0 || row >= getRowCount() || column < 0 || column >= getColCount())
        throw EMerlaError(
            QStringLiteral("TResultFormatClass: grid cell (%1, %2) does not exist!").arg(row).arg(column));
}

QString TResultFormatClass::ColumnLabel(int column) const { return Layout.ColumnLabels[column - 1]; }

QString TResultFormatClass::getCell(int row, int column) const { return formatCell(row, column, NumberFormat); }

// The order of the tests matters: (1, 1) is "Sum" before the corner test, which blanks (0, 0), (0,
// 1) and (1, 0). Labels are read only for row or column 2 and up, at label index 1 and up.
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
    return ValueText(CellValue(row, column), numberFormat);
}

TColor TResultFormatClass::BalanceColor(int column, TColor otherwise) const
{
    // The label and sum columns keep the given colour; balance code 2 gives green, 0 olive, and
    // any other code leaves the colour unchanged.
    if (column < 2)
        return otherwise;
    switch (DimensionBalance[column - 1]) {
    case 2: return ColorGreen;
    case 0: return ColorOlive;
    default: return otherwise;
    }
}

TColor TResultFormatClass::getCellColor(int row, int column) const
{
    CheckGridCell(row, column);
    // The balance colour overrides the sum and black colours in every row of a dimension column,
    // including the heading row.
    return BalanceColor(column, isSumCell(row, column) ? ColorMaroon : ColorBlack);
}

TColor TResultFormatClass::RuleColor(int row, int column, TValueRule rule) const
{
    CheckGridCell(row, column);
    // Headings use only the balance colour; none of the value rules apply to them.
    if (row == 0 || column == 0)
        return BalanceColor(column, ColorBlack);
    const float value = CellValue(row, column);
    // RoundedSign rounds half to even first, so 0.5 and -0.4 both become 0 and show maroon.
    if (rule == TValueRule::RoundedSign)
        return SignColor(RoundHalfEven(value));
    if (rule == TValueRule::ExactSign)
        return SignColor(value);
    // The Sum cell is maroon only under the threshold rule; the sign rules colour it by its value.
    if (row == 1 && column == 1)
        return ColorMaroon;
    // Threshold rule: 60 or more is red, above 40 and below 60 is silver, and 40 or less is blue.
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
    // which 1 opens the tag and any other value closes it; cells that are not sum cells get no
    // tag.
    if (!isSumCell(row, column))
        return QString();
    return which == 1 ? QStringLiteral("<strong>") : QStringLiteral("</strong>");
}

QString TResultFormatClass::getSummary() const
{
    // Reads matrix column 0 of rows 0, 7 and 8 directly, not through the grid's shifted indexes.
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
    // A dimension line runs along matrix row line and a situation line down matrix column line.
    // For example, values 3, -7.5 and 2 give 7.5, and values all under 1 give 1.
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
    // A selection of -1 (all situations) reads matrix row 0, the sums; situations 1 to 6 read
    // their own rows.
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
    // Grid column c reads matrix column c - 1. A missing value gives a zero bar, and the result is
    // a signed fraction of the scale: 15 against the one-situation maximum 30 gives 0.5.
    const float value = MatrixCell(std::max(0, params.SelectedSituation), column - 1);
    const double shown = value == Layout.MissingMark ? 0.0 : value;
    return shown / getDimensionScaleMax(params);
}

double TResultFormatClass::getSituationBar(int row, const TGraphParamClass& params) const
{
    // Grid row r reads matrix row r - 1; the selected dimension picks the column, and -1 picks the
    // sum column 0.
    const float value = MatrixCell(row - 1, std::max(0, params.SelectedDimension));
    const double shown = value == Layout.MissingMark ? 0.0 : value;
    return shown / getSituationScaleMax(params);
}

// --- external criteria ----------------------------------------------------------

int TResultFormatClass::getCriteriaRows(int kind) const
{
    if (kind == BiographicalCriteriaKind)
        return BiographicalRows;
    // The free table has one row per named slot plus the title and heading rows.
    if (kind == FreeCriteriaKind)
        return int(Layout.Criteria.FreeSlotNames.size()) + 2;
    if (!IsQuestionnaireKind(kind))
        throw EMerlaError(QStringLiteral("getCriteriaRows: unknown case!"));
    return QuestionnaireTables[kind].Rows;
}

int TResultFormatClass::getCriteriaCols(int kind) const
{
    if (kind == BiographicalCriteriaKind)
        return BiographicalCols;
    if (kind == FreeCriteriaKind)
        return 2;
    if (!IsQuestionnaireKind(kind))
        throw EMerlaError(QStringLiteral("getCriteriaCols: unknown case!"));
    return QuestionnaireTables[kind].Cols;
}

QString TResultFormatClass::getCriteria(int row, int column, int kind) const
{
    if (!IsCriteriaKind(kind))
        throw EMerlaError(QStringLiteral("getCriteria: unknown case!"));
    // An unknown kind throws, but a cell outside a known table yields empty text, so callers may
    // probe past the edges.
    if (row < 0 || row >= getCriteriaRows(kind) || column < 0 || column >= getCriteriaCols(kind))
        return QString();
    if (kind == BiographicalCriteriaKind)
        return BiographicalCriteria(row, column);
    if (kind == FreeCriteriaKind)
        return FreeCriteria(row, column);
    return QuestionnaireCriteria(row, column, kind);
}

QString TResultFormatClass::CriterionValue(int matrixRow, int matrixColumn, const QString& numberFormat) const
{
    return ValueText(MatrixCell(matrixRow, matrixColumn), numberFormat);
}

QString TResultFormatClass::BiographicalCriteria(int row, int column) const
{
    if (column == 0 && row == 0)
        return QStringLiteral("Biographische Angaben:");
    if (column == 0 && row == BiographicalLegendRow)
        return QStringLiteral("grau - kategoriale Daten");
    if (row < 2 || row > LastCriterionRow)
        return QString();
    const QStringList& names = Layout.Criteria.CriterionNames;
    if (column == 0)
        return names.value(LeftCriterion(row) - 1);
    // The left value of criterion n is matrix cell (7, n): row 2 reads (7, 1).
    if (column == 1)
        return CriterionValue(7, LeftCriterion(row), CriteriaNumberFormat);
    const int rightRow = RightHalfRow(row, Layout.Criteria.Criminal);
    if (rightRow > LastCriterionRow)
        return QString();
    if (column == 2)
        return names.value(RightCriterion(rightRow) - 1);
    // The right value is matrix row 8 at column rightRow - 1; row 17 (criterion 32) alone uses the
    // two-decimal time format.
    return CriterionValue(8, rightRow - 1, rightRow == LastCriterionRow ? MeasurementTimeFormat : CriteriaNumberFormat);
}

// The free criteria lie in the matrix row by row from cell (9, 0).
QString TResultFormatClass::FreeCriteria(int row, int column) const
{
    if (row == 0 && column == 0)
        return QStringLiteral("Zusatzkriterien:");
    if (row < 2)
        return QString();
    const int slot = row - 2;
    if (column == 0)
        return Layout.Criteria.FreeSlotNames.value(slot);
    // The slots wrap at LastResultColumn + 1 columns: with a width of 18, slot 20 reads matrix
    // cell (10, 2).
    const int width = Layout.Criteria.LastResultColumn + 1;
    return CriterionValue(9 + slot / width, slot % width, CriteriaNumberFormat);
}

QString TResultFormatClass::QuestionnaireCriteria(int row, int column, int kind) const
{
    const TQuestionnaireTable& table = QuestionnaireTables[kind];
    if (row == 0)
        return column == 0 ? QString::fromUtf8(table.Title) : QString();
    // Row 1 holds the column headings, column 1 taking Headings[0]; names start at row 2, at index
    // row - 2.
    if (row == 1)
        return column == 0 ? QString() : QString::fromUtf8(table.Headings[column - 1]);
    if (column == 0)
        return Layout.Criteria.RowNames[kind].value(row - 2);
    // For FKK, row 2 column 1 reads matrix cell (11, 5).
    return CriterionValue(table.ValueRowBase + column, row + table.ValueColumnShift, CriteriaNumberFormat);
}

bool TResultFormatClass::CriteriaNumber(int row, int column, int kind, long double& value) const
{
    // The shown text is parsed, so an empty cell or the "<>" marker makes this return false.
    return ParseDecimal(getCriteria(row, column, kind), value);
}

TColor TResultFormatClass::getCriteriaColor(int row, int column, int kind) const
{
    // The title and heading rows are black in every table.
    if (row < 2 || !IsCriteriaKind(kind))
        return ColorBlack;
    if (kind == BiographicalCriteriaKind)
        return BiographicalCriteriaColor(row, column);
    // Kinds 1 to 5 are coloured by norm band, and every other kind stays black.
    if (kind >= 1 && kind <= 5)
        return NormBandColor(row, kind);
    return ColorBlack;
}

// Categorical criteria are greyed, as the legend under the table says.
TColor TResultFormatClass::BiographicalCriteriaColor(int row, int column) const
{
    if (row == BiographicalLegendRow && column == 0)
        return ColorGray;
    if (row > LastCriterionRow || column < 0 || column >= BiographicalCols)
        return ColorBlack;
    int criterion = LeftCriterion(row);
    if (column >= 2) {
        const int rightRow = RightHalfRow(row, Layout.Criteria.Criminal);
        if (rightRow > LastCriterionRow)
            return ColorBlack;
        criterion = RightCriterion(rightRow);
    }
    // A criterion whose entry lies past the in-use list counts as in use and stays black.
    return Layout.Criteria.CriterionInUse.value(criterion - 1, true) ? ColorBlack : ColorGray;
}

// The whole row takes the colour of its norm value (column 2) against the
// questionnaire's thresholds.
TColor TResultFormatClass::NormBandColor(int row, int kind) const
{
    long double value = 0;
    // A row whose norm value does not parse, an empty one for instance, stays black.
    if (!CriteriaNumber(row, 2, kind, value))
        return ColorBlack;
    // The stanine bands apply to kind 2 and to row 2 of kind 5; kind 4 uses 85 and 115, and the
    // rest use 40 and 60.
    const bool stanine = kind == 2 || (kind == 5 && row == 2);
    if (stanine)
        return BandColor(value, 2, 8);
    if (kind == 4)
        return BandColor(value, 85, 115);
    return BandColor(value, 40, 60);
}

TColor TResultFormatClass::BandColor(long double value, long double low, long double high)
{
    // Both limits fall into the outer bands: with 40 and 60, a value of 40 is blue, 59.9 gray and
    // 60 red.
    if (value <= low)
        return ColorBlue;
    return value < high ? ColorGray : ColorRed;
}

QString TResultFormatClass::getCriteriaColorHtml(int row, int column, int kind) const
{
    return ColorToHtml(getCriteriaColor(row, column, kind));
}
