#include "extra/ZAFremdClass.h"

#include "settings/tools.h"

#include <array>

namespace {

constexpr int RawColumn = 0;
constexpr int ScreeningColumn = 1;
// The screening value of a scale is its raw value divided by the scale's divisor.
constexpr std::array<int, 9> ScreeningDivisors = {7, 9, 7, 5, 5, 6, 8, 6, 6};

}  // namespace

TZAFremdClass::TZAFremdClass(const TOptionsClass& options) : TZAClass(options)
{
    Describe(6, QStringLiteral("Persönlichkeits-Fremdeinschätzung: "), QStringLiteral("Fremdeinschätzung"),
             QStringLiteral("F"),
             {QStringLiteral("narzistisch-paranoid"), QStringLiteral("schizoid-gehemmt"),
              QStringLiteral("dissozial-aggressiv"), QStringLiteral("impulsiv"), QStringLiteral("borderline"),
              QStringLiteral("histrionisch"), QStringLiteral("anankastisch-zwanghaft"),
              QStringLiteral("ängstlich-vermeidend"), QStringLiteral("asthenisch-abhängig")},
             {QStringLiteral("Skale"), QStringLiteral("Rohwert"), QStringLiteral("IPDE Screening")});
    ReadErrorFormat = QStringLiteral("Zusatzangaben %1, Zeile %2: %3");
}

bool TZAFremdClass::IsEditable(int, int col) const { return col != ScreeningColumn; }

QString TZAFremdClass::ComputeScreening(int row)
{
    if (row < 0 || row >= int(ScreeningDivisors.size()))
        return QString();
    bool whole = false;
    const int raw = GetText(row, RawColumn).toInt(&whole);
    // A screening value left from an earlier raw value would no longer belong
    // to the row, so it goes with the raw value.
    const QString screening =
        whole ? FloatToStrGeneral(static_cast<long double>(raw) / ScreeningDivisors[row]) : QString();
    SetText(row, ScreeningColumn, screening);
    return screening;
}

bool TZAFremdClass::ComputeDependent(int row, int col, tpComputedItems& items, const QString& text)
{
    if (col != RawColumn)
        return TZAClass::ComputeDependent(row, col, items, text);
    items.append({row, ScreeningColumn, ComputeScreening(row)});
    return true;
}

QString TZAFremdClass::WriteText() const
{
    // The file keeps two characters of a raw value and no screening values;
    // unlike the other blocks this one has no empty line in front.
    QString rows;
    for (int row = 0; row < RowCount; ++row) {
        const QString raw = GetText(row, RawColumn);
        if (!raw.isEmpty())
            rows += KeyPrefix + QString::number(row + 1) + QLatin1Char(' ') + raw.left(2) + QStringLiteral("\r\n");
    }
    return rows.isEmpty() ? QString() : Name + QStringLiteral(":\r\n") + rows;
}

bool TZAFremdClass::ParseRow(QStringView line, TRowFields& fields) const
{
    // KeyPrefix, the number of the scale and its raw value, nothing after it.
    TRowReader reader(line);
    if (!reader.Skip(KeyPrefix))
        return false;
    fields.Key = reader.Digits();
    if (fields.Key.isEmpty() || !reader.Skip(QLatin1Char(' ')))
        return false;
    fields.Values = {reader.Value()};
    return reader.AtEnd();
}

bool TZAFremdClass::AcceptsRow(const TRowFields& fields) const
{
    bool ok = false;
    const int key = fields.Key.toInt(&ok);
    return ok && key >= 1 && key <= RowCount;
}

void TZAFremdClass::StoreRow(const TRowFields& fields)
{
    const int row = fields.Key.toInt() - 1;
    SetText(row, RawColumn, fields.Values[0]);
    SetText(row, ScreeningColumn, QString());
}

void TZAFremdClass::FinishReading()
{
    for (int row = 0; row < RowCount; ++row)
        ComputeScreening(row);
}
