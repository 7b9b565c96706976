#pragma once

// A result format turns one result matrix into a table for the eye: the texts,
// colours and weights of the grid cells, the summary line under the table and
// the bars of the chart. The base class is the standard table; the kinds in
// ResultFormats.h change only what differs for their results.
//
// Grid coordinates: row 0 holds the column headings, column 0 the row labels;
// grid cell (r, c) with r, c >= 1 shows matrix cell (r - 1, c - 1). Grid row 1
// and grid column 1 are the sum row and the sum column.

#include "evaluation/ResultMatrix.h"
#include "settings/defs.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

class TDataClass;
class TGraphParamClass;
class TOptionsClass;

// Colours as ColorToHtml reads them: red in the lowest byte, then green, blue.
using TColor = unsigned int;

constexpr TColor RgbColor(unsigned int red, unsigned int green, unsigned int blue)
{
    return red | (green << 8) | (blue << 16);
}

inline QColor ToQColor(TColor color) { return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF); }

constexpr TColor ColorBlack = RgbColor(0, 0, 0);
constexpr TColor ColorMaroon = RgbColor(128, 0, 0);
constexpr TColor ColorGreen = RgbColor(0, 128, 0);
constexpr TColor ColorOlive = RgbColor(128, 128, 0);
constexpr TColor ColorRed = RgbColor(255, 0, 0);
constexpr TColor ColorBlue = RgbColor(0, 0, 255);
constexpr TColor ColorGray = RgbColor(128, 128, 128);
constexpr TColor ColorSilver = RgbColor(192, 192, 192);

// Kinds of the external-criteria groups: the biographical criteria, the free
// additional criteria and the seven additional questionnaires 1..7.
constexpr int BiographicalCriteriaKind = -1;
constexpr int FreeCriteriaKind = 0;
constexpr int LastQuestionnaireKind = 7;
// The row of the legend under the biographical table.
constexpr int BiographicalLegendRow = 18;

// What the external-criteria table shows besides the matrix: the labels of the
// case's criteria and questionnaire rows and the switches that choose them.
struct tpCriteriaSource {
    QStringList CriterionNames;                                   // criteria 1..32 in order
    QList<bool> CriterionInUse;                                   // the same order; off for categorical data
    bool Criminal = false;                                        // the offence-related criteria are shown
    int LastResultColumn = 17;                                    // free criteria fill the matrix rows this wide
    QStringList FreeSlotNames;                                    // one per free slot
    std::array<QStringList, LastQuestionnaireKind + 1> RowNames;  // [1..7] row labels of the questionnaires
};

// What a format is created from. The matrix is not copied: the caller keeps it
// alive for the life of the format.
struct tpResultLayout {
    int RowCount = 0;   // SituationCount + 2
    int ColCount = 0;   // DimensionCount + 2
    int ItemCount = 0;  // items per dimension
    const tpResultMatrix* Matrix = nullptr;
    std::array<QString, MaxDimensions + 1> ColumnLabels;  // [1..17] dimension short names
    std::array<QString, MaxSituations + 1> RowLabels;     // [1..6] situation letters
    float MissingMark = 56789.0f;                         // empty value as the chart sees it
    tpCriteriaSource Criteria;                            // for the external-criteria table
};

// The layout of a result under the given settings: their counts, dimension
// short names and missing mark, the situation letters "A".."F".
tpResultLayout MakeResultLayout(const TOptionsClass& options, const tpResultMatrix& matrix);
// The same with the case's criteria labels for the external-criteria table.
tpResultLayout MakeResultLayout(const TOptionsClass& options, const tpResultMatrix& matrix, const TDataClass& data);

class TResultFormatClass {
public:
    // itemIsResource: 1 = R item, 0 = D item, as in the settings.
    // A layout that does not fit the result matrix raises EMerlaError.
    TResultFormatClass(const tpResultLayout& layout, int decimals, const tpItemCharacters& itemIsResource);
    virtual ~TResultFormatClass() = default;

    TResultFormatClass(const TResultFormatClass&) = delete;
    TResultFormatClass& operator=(const TResultFormatClass&) = delete;

    virtual int getRowCount() const;
    int getColCount() const { return Layout.ColCount; }
    int getItemCount() const { return Layout.ItemCount; }

    virtual QString getCell(int row, int column) const;
    // The standard cell text with another number format ("%.3g" for criteria).
    QString formatCell(int row, int column, const QString& numberFormat) const;
    virtual TColor getCellColor(int row, int column) const;
    QString getCellColorHtml(int row, int column) const;
    // Sum cells are drawn bold on screen and wrapped in <strong> in reports.
    bool isSumCell(int row, int column) const { return row == 1 || column == 1; }
    // which = 1 gives the opening tag, any other value the closing one.
    QString getStrongTag(int row, int column, int which) const;

    virtual QString getSummary() const;
    QString getNote() const;

    // Balance code of a dimension: 0 balanced, 1 deficit, 2 resource dimension.
    int getDimensionBalance(int dimension) const { return DimensionBalance[dimension]; }

    // External-criteria table of a group kind (-1..7). An unknown kind raises
    // EMerlaError; cells outside the group's table are empty.
    virtual QString getCriteria(int row, int column, int kind) const;
    virtual TColor getCriteriaColor(int row, int column, int kind) const;
    int getCriteriaRows(int kind) const;
    int getCriteriaCols(int kind) const;
    QString getCriteriaColorHtml(int row, int column, int kind) const;

    // Chart: the maximum of the scale and the bars as fractions of it. Columns
    // and rows are grid coordinates (2.. for dimensions and situations).
    double getDimensionScaleMax(const TGraphParamClass& params) const;
    double getSituationScaleMax(const TGraphParamClass& params) const;
    double getDimensionBar(int column, const TGraphParamClass& params) const;
    double getSituationBar(int row, const TGraphParamClass& params) const;

protected:
    // How a kind colours its value cells (row >= 1 and column >= 1).
    enum class TValueRule {
        TValue,       // >= 60 red, <= 40 blue, silver between; (1, 1) maroon
        RoundedSign,  // sign of the value rounded half-to-even; 0 maroon
        ExactSign,    // sign of the value itself; 0 maroon
    };

    void SetScaleMaxima(double dimAll, double dimOne, double sitAll, double sitOne);
    // Headings black except for balanced and resource dimensions; values by rule.
    TColor RuleColor(int row, int column, TValueRule rule) const;
    float MatrixCell(int row, int column) const;
    float CellValue(int row, int column) const;  // the matrix cell of a grid cell
    QString ColumnLabel(int column) const;
    // Cells outside the grid raise EMerlaError instead of reading past the tables.
    void CheckGridCell(int row, int column) const;
    // The number a criteria cell shows, if it shows one.
    bool CriteriaNumber(int row, int column, int kind, long double& value) const;
    // A norm band: low or less blue, high or more red, grey between.
    static TColor BandColor(long double value, long double low, long double high);

    tpResultLayout Layout;
    tpDimensionBalance DimensionBalance{};
    int Decimals = 0;
    QString NumberFormat;
    double DimScaleMaxAll = 0;
    double DimScaleMaxOne = 0;
    double SitScaleMaxAll = 0;
    double SitScaleMaxOne = 0;

private:
    void ComputeDimensionBalance(const tpItemCharacters& itemIsResource);
    TColor BalanceColor(int column, TColor otherwise) const;
    double RelativeScaleMax(bool byDimension, int line) const;

    QString CriterionValue(int matrixRow, int matrixColumn, const QString& numberFormat) const;
    QString BiographicalCriteria(int row, int column) const;
    QString FreeCriteria(int row, int column) const;
    QString QuestionnaireCriteria(int row, int column, int kind) const;
    TColor BiographicalCriteriaColor(int row, int column) const;
    TColor NormBandColor(int row, int kind) const;
};
