/*
 * Supplies the per-kind behaviour of result formats on top of the base table. Each constructor
 * lets the base constructor build the layout, then sets the chart maxima with SetScaleMaxima in
 * the order dimension-all, dimension-one, situation-all, situation-one. Each override calls the
 * inherited method first and then blanks its text or recolours it, so the inherited rules still
 * apply. CreateResultFormat maps a kind to its class, and StandardDecimals gives the decimals the
 * evaluations pass to it.
 */
#include "results/ResultFormats.h"

#include "settings/tools.h"

TSignifikanzenFormat::TSignifikanzenFormat(const tpResultLayout& layout, int decimals,
                                           const tpItemCharacters& itemIsResource)
    : TResultFormatClass(layout, decimals, itemIsResource)
{
    // Every bar, for dimensions and situations alike, is scaled to a maximum of 4.
    SetScaleMaxima(4, 4, 4, 4);
}

TKorrelationenFormat::TKorrelationenFormat(const tpResultLayout& layout, int decimals,
                                           const tpItemCharacters& itemIsResource)
    : TResultFormatClass(layout, decimals, itemIsResource)
{
    SetScaleMaxima(1, 1, 1, 1);
}

TTWertFormat::TTWertFormat(const tpResultLayout& layout, int decimals, const tpItemCharacters& itemIsResource)
    : TResultFormatClass(layout, decimals, itemIsResource)
{
    SetScaleMaxima(80, 80, 80, 80);
}

TColor TTWertFormat::getCellColor(int row, int column) const { return RuleColor(row, column, TValueRule::TValue); }

// T-values need no legend for categorical data: their colours are the norm bands.
QString TTWertFormat::getCriteria(int row, int column, int kind) const
{
    if (kind == BiographicalCriteriaKind && row == BiographicalLegendRow && column == 0)
        return QString();
    return TResultFormatClass::getCriteria(row, column, kind);
}

// Name and value of a criterion take the colour of its T-value; questionnaire
// values are coloured each by itself, their labels stay black.
TColor TTWertFormat::getCriteriaColor(int row, int column, int kind) const
{
    // The base colour is taken first, so the base's handling of an unknown kind runs before any of
    // the checks below.
    const TColor base = TResultFormatClass::getCriteriaColor(row, column, kind);
    // The heading rows 0 and 1 and kinds outside -1..7 keep the base colour.
    if (row < 2 || kind < BiographicalCriteriaKind || kind > LastQuestionnaireKind)
        return base;
    int valueColumn = column;
    // Biographical and free criteria colour the name by the value: columns 0 and 1 read column 1,
    // and every other column reads column 3 (column 2 takes the colour of column 3).
    if (kind <= FreeCriteriaKind)
        valueColumn = column <= 1 ? 1 : 3;
    else if (column == 0)
        return ColorBlack;
    long double value = 0;
    // With the band 40..60, a value of 35 gives blue, 65 gives red and 50 gives grey. A cell
    // without a number keeps the base colour.
    return CriteriaNumber(row, valueColumn, kind, value) ? BandColor(value, 40, 60) : base;
}

QString TSswFormat::getCell(int row, int column) const
{
    const QString text = TResultFormatClass::getCell(row, column);
    // Only value cells are blanked, by the value rounded half-to-even: 0.5 rounds to 0 and is
    // hidden, while 1.5 rounds to 2 and is shown.
    if (row >= 1 && column >= 1 && RoundHalfEven(CellValue(row, column)) == 0)
        return QString();
    return text;
}

TColor TSswFormat::getCellColor(int row, int column) const { return RuleColor(row, column, TValueRule::RoundedSign); }

TSswPrePostFormat::TSswPrePostFormat(const tpResultLayout& layout, int decimals, const tpItemCharacters& itemIsResource)
    : TSswFormat(layout, decimals, itemIsResource)
{
    SetScaleMaxima(24, 12, 36, 6);
}

// Calls the base class directly, skipping TSswFormat's blanking, so a value that rounds to 0 is
// still shown.
QString TEffektFormat::getCell(int row, int column) const { return TResultFormatClass::getCell(row, column); }

TColor TEffektFormat::getCellColor(int row, int column) const { return RuleColor(row, column, TValueRule::ExactSign); }

TSswBFormat::TSswBFormat(const tpResultLayout& layout, int decimals, const tpItemCharacters& itemIsResource)
    : TSswFormat(layout, decimals, itemIsResource)
{
    // The per-dimension maximum is 1.5 times the item count, rounded half-to-even. 5 items give
    // 7.5, which rounds to 8; 3 items give 4.5, which rounds to 4.
    const double perItems = RoundHalfEven(Layout.ItemCount * 3.0L / 2);
    // RowCount - 2 is the situation count. For example, 6 situations with 8 per item give a
    // dimension-all maximum of 48.
    SetScaleMaxima((Layout.RowCount - 2) * perItems, perItems, 36, 6);
}

QString TSswBFormat::getCell(int row, int column) const { return TResultFormatClass::getCell(row, column); }

TColor TSswBFormat::getCellColor(int row, int column) const { return RuleColor(row, column, TValueRule::ExactSign); }

TSitFormat::TSitFormat(const tpResultLayout& layout, int decimals, const tpItemCharacters& itemIsResource)
    : TResultFormatClass(layout, decimals, itemIsResource)
{
    SetScaleMaxima(6, 6, 8, 8);
}

// The table is square: one row per grid column.
int TIcrFormat::getRowCount() const { return getColCount(); }

QString TIcrFormat::getCell(int row, int column) const
{
    // Checked first, because ColumnLabel receives the row as a column index.
    CheckGridCell(row, column);
    if (row >= 2 && column == 0)
        return ColumnLabel(row);
    const QString text = TResultFormatClass::getCell(row, column);
    // The diagonal and everything below it are blank: (2, 2) and (3, 2) are empty, (2, 3) is
    // shown.
    return column <= row ? QString() : text;
}

QString TIcrFormat::getSummary() const { return QString(); }

QString TIcrSigFormat::getCell(int row, int column) const
{
    const QString text = TIcrFormat::getCell(row, column);
    // Compares the formatted text, not the value.
    return text == QLatin1String("0") ? QString() : text;
}

TColor TIcrSigFormat::getCellColor(int row, int column) const
{
    return RuleColor(row, column, TValueRule::RoundedSign);
}

TColor TIcrTWertFormat::getCellColor(int row, int column) const { return RuleColor(row, column, TValueRule::TValue); }

QString TProfilFormat::getSummary() const
{
    // Matrix cell (0, 0), shown at the sum cell (1, 1), always printed with two decimals.
    return QString::asprintf("Gesamtähnlichkeit: %.2f", static_cast<double>(MatrixCell(0, 0)));
}

int StandardDecimals(TResultFormatKind kind)
{
    switch (kind) {
    case TResultFormatKind::Signifikanzen:
    case TResultFormatKind::Korrelationen:
    case TResultFormatKind::SswB:
    case TResultFormatKind::Effekt:
    case TResultFormatKind::Sit:
    case TResultFormatKind::Icr:
    case TResultFormatKind::Profil: return 2;
    // Standard, TWert, Ssw, SswPrePost, IcrSig and IcrTWert get 0.
    default: return 0;
    }
}

std::unique_ptr<TResultFormatClass> CreateResultFormat(TResultFormatKind kind, const tpResultLayout& layout,
                                                       int decimals, const tpItemCharacters& itemIsResource)
{
    switch (kind) {
    // Standard leaves the switch and gets the base class at the end, as does any value outside the
    // enum.
    case TResultFormatKind::Standard: break;
    case TResultFormatKind::Signifikanzen:
        return std::make_unique<TSignifikanzenFormat>(layout, decimals, itemIsResource);
    case TResultFormatKind::Korrelationen:
        return std::make_unique<TKorrelationenFormat>(layout, decimals, itemIsResource);
    case TResultFormatKind::TWert: return std::make_unique<TTWertFormat>(layout, decimals, itemIsResource);
    case TResultFormatKind::Ssw: return std::make_unique<TSswFormat>(layout, decimals, itemIsResource);
    case TResultFormatKind::SswPrePost: return std::make_unique<TSswPrePostFormat>(layout, decimals, itemIsResource);
    case TResultFormatKind::Effekt: return std::make_unique<TEffektFormat>(layout, decimals, itemIsResource);
    case TResultFormatKind::SswB: return std::make_unique<TSswBFormat>(layout, decimals, itemIsResource);
    case TResultFormatKind::Sit: return std::make_unique<TSitFormat>(layout, decimals, itemIsResource);
    case TResultFormatKind::Icr: return std::make_unique<TIcrFormat>(layout, decimals, itemIsResource);
    case TResultFormatKind::IcrSig: return std::make_unique<TIcrSigFormat>(layout, decimals, itemIsResource);
    case TResultFormatKind::IcrTWert: return std::make_unique<TIcrTWertFormat>(layout, decimals, itemIsResource);
    case TResultFormatKind::Profil: return std::make_unique<TProfilFormat>(layout, decimals, itemIsResource);
    }
    return std::make_unique<TResultFormatClass>(layout, decimals, itemIsResource);
}
