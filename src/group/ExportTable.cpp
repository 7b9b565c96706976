/*
 * Writes a data directory as CSV for statistics programs. The constructor works out the column
 * codes once: situations, dimensions, questionnaire kinds and the encoded situation and dimension
 * cells of the long table. WriteHeader and WriteCase then write through a TCsvWriter, one row per
 * case or one per case, situation and dimension. BuildExport writes the heading, then one case at
 * a time as VisitCases hands it on. Columns and WriteWide must list their columns in the same
 * order, one value write per column name. A missing mark goes out as an empty cell through
 * WriteValue.
 */
#include "group/ExportTable.h"

#include "extra/ZAClass.h"
#include "group/IpsativeScores.h"
#include "group/Statistics.h"

#include <QSet>

#include <cmath>

namespace {

// Trims, then replaces each character that is not a letter or digit with '_', so "Ang st" gives
// "Ang_st". A blank label gives an empty name.
QString SafeName(const QString& text)
{
    QString name;
    for (const QChar c : text.trimmed())
        name.append(c.isLetterOrNumber() ? c : QLatin1Char('_'));
    return name;
}

// The situation and dimension cells of every row of the long table.
QList<QByteArray> LongCodeCells(const QStringList& situations, const QStringList& dimensions, TCsvDialect dialect)
{
    // Each entry is two finished cells from a writer without the byte-order mark. Situation "A"
    // and dimension "D1" give "A,D1" in the Standard dialect. Situations form the outer loop, so
    // the index is (s - 1) * dimensions + d - 1.
    QList<QByteArray> cells;
    for (const QString& situation : situations)
        for (const QString& dimension : dimensions) {
            TCsvWriter pair(dialect, false);
            pair.Text(situation);
            pair.Text(dimension);
            cells.append(pair.Bytes());
        }
    return cells;
}

}  // namespace

// CodeCells is built from Situations and Dimensions. This works only because those members are
// declared, and so initialised, before it.
TExportTable::TExportTable(const TOptionsClass& options, const TExportChoices& choices)
    : Options(options), Choices(choices), Situations(SituationCodes(options)), Dimensions(DimensionCodes(options)),
      Kinds(KindsInUse(options)), CodeCells(LongCodeCells(Situations, Dimensions, choices.Dialect))
{
}

QStringList TExportTable::SituationCodes(const TOptionsClass& options)
{
    QStringList codes;
    // Situation 1 is "A", 3 is "C".
    for (int s = 1; s <= options.SituationCount; ++s)
        codes.append(QString(QChar(u'A' + s - 1)));
    return codes;
}

QStringList TExportTable::DimensionCodes(const TOptionsClass& options)
{
    QStringList codes;
    QSet<QString> seen;
    for (int d = 1; d <= options.DimensionCount; ++d) {
        QString code = SafeName(options.DimensionShorts[d]);
        // Compared without case: labels "Na" and "na" give "Na" and "D2". The replacement is
        // recorded too, so a later label "d2" becomes its own "D<n>".
        if (code.isEmpty() || seen.contains(code.toLower()))
            code = QStringLiteral("D%1").arg(d);
        seen.insert(code.toLower());
        codes.append(code);
    }
    return codes;
}

QString TExportTable::KindCode(int kind)
{
    // Eight codes, so kind must lie in 0..7, the range KindsInUse returns.
    static const char* const codes[] = {"Z", "PSSI", "STAXI", "FKK", "IQ", "LUEGEN", "IPDE", "FAST"};
    return QString::fromLatin1(codes[kind]);
}

// Two digits with a leading zero: 3 gives "K03".
QString TExportTable::CriterionCode(int n) { return QStringLiteral("K%1").arg(n, 2, 10, QLatin1Char('0')); }

QStringList TExportTable::Columns() const
{
    // The case-head columns follow the write order of WriteCaseHead.
    QStringList columns = {QStringLiteral("file"), QStringLiteral("gender"), QStringLiteral("age"),
                           QStringLiteral("test_date"), QStringLiteral("missing_answers")};
    if (Choices.WithNames)
        columns << QStringLiteral("last_name") << QStringLiteral("first_name") << QStringLiteral("birth_date");
    if (Choices.Long) {
        columns << QStringLiteral("situation") << QStringLiteral("dimension") << QStringLiteral("score");
        return columns;
    }
    // RDQ, the Sum_ columns, each situation's Dsum and cell columns match WriteWide's loop over
    // score rows 0..situations and columns 0..dimensions. Cell [0][0] is RDQ, [0][d] a sum and
    // [s][0] the Dsum.
    columns << QStringLiteral("RDQ");
    for (const QString& dimension : Dimensions)
        columns << QStringLiteral("Sum_") + dimension;
    for (const QString& situation : Situations) {
        columns << situation + QStringLiteral("_Dsum");
        for (const QString& dimension : Dimensions)
            columns << situation + QLatin1Char('_') + dimension;
    }
    columns << QStringLiteral("Antwortniveau") << QStringLiteral("Differenziertheit");
    for (int n = 1; n <= StoredCriteria; ++n)
        columns << CriterionCode(n);
    if (Choices.WithNames)
        for (int n = 1; n <= StoredCriteria; ++n)
            columns << CriterionCode(n) + QStringLiteral("_text");
    for (const int kind : Kinds) {
        // Names come from a fresh table of the kind. Kind 0 gives one column per row, as in
        // "Z001". The other kinds give one column per cell, as in "PSSI_03_2". These counts must
        // equal the values WriteWide writes from each case's table.
        const std::unique_ptr<TZAClass> table = CreateZA(kind, Options);
        const int rows = int(table->Texts.size());
        for (int row = 1; row <= rows; ++row) {
            if (kind == 0) {
                columns << QStringLiteral("Z%1").arg(row, 3, 10, QLatin1Char('0'));
                continue;
            }
            for (int col = 1; col <= int(table->Texts[row - 1].size()); ++col)
                columns << QStringLiteral("%1_%2_%3").arg(KindCode(kind)).arg(row, 2, 10, QLatin1Char('0')).arg(col);
        }
    }
    if (Choices.Ipsative != TIpsativeColumns::None)
        for (const QString& dimension : Dimensions)
            columns << QStringLiteral("Ips_") + dimension;
    return columns;
}

void TExportTable::WriteHeader(TCsvWriter& out) const
{
    for (const QString& column : Columns())
        out.Text(column);
    out.EndRow();
}

// Exact equality with the missing mark; any other value, zero included, is written as a number.
void TExportTable::WriteValue(float value, TCsvWriter& out) const
{
    if (value == Options.MissingMark)
        out.Empty();
    else
        out.Number(value);
}

void TExportTable::WriteCaseHead(const TDataClass& data, int missing, TCsvWriter& out) const
{
    const tpPersData& header = data.PersData;
    out.Text(header.FileName);
    out.Text(GenderCode(header));
    float age = 0;
    // The age cell stays empty when CaseAge finds either date unknown.
    if (CaseAge(header, age))
        out.Number(age);
    else
        out.Empty();
    out.Date(TestDate(header));
    out.Integer(missing);
    if (Choices.WithNames) {
        out.Text(header.LastName);
        out.Text(header.FirstName);
        // The birth date is written only when bit 1 of the header state is clear and a day count
        // is stored; otherwise an invalid date gives an empty cell.
        out.Date((header.HeaderState & 2) == 0 && header.DoB > 0 ? DaysToDate(header.DoB) : QDate());
    }
}

void TExportTable::WriteCase(const TDataClass& data, TCsvWriter& out) const
{
    if (Choices.Long)
        WriteLong(data, out);
    else
        WriteWide(data, out);
}

void TExportTable::WriteWide(const TDataClass& data, TCsvWriter& out) const
{
    // A spoiled cell is written as missing even when a score is stored for it.
    const tpResultMatrix& scores = data.RawScores();
    const TSpoiledCells spoiled(data, Options);
    const int situations = int(Situations.size());
    const int dimensions = int(Dimensions.size());
    WriteCaseHead(data, spoiled.Missing, out);
    for (int r = 0; r <= situations; ++r)
        for (int c = 0; c <= dimensions; ++c)
            WriteValue(spoiled.Cell[r][c] ? Options.MissingMark : scores[r][c], out);
    // Score rows 7 and 8, column 0, are the Antwortniveau and Differenziertheit columns.
    WriteValue(spoiled.Cell[7][0] ? Options.MissingMark : scores[7][0], out);
    WriteValue(spoiled.Cell[8][0] ? Options.MissingMark : scores[8][0], out);
    for (int n = 1; n <= StoredCriteria; ++n) {
        float value = 0;
        if (CriterionNumber(data, n, value))
            out.Number(value);
        else
            out.Empty();
    }
    if (Choices.WithNames)
        for (int n = 1; n <= StoredCriteria; ++n)
            out.Text(data.CriterionPresent[n] ? data.CriterionTexts[n] : QString());
    for (const int kind : Kinds) {
        // Scoring has turned the texts of the kinds in use into numbers.
        const TZAClass& table = data.Questionnaire(kind);
        // Every stored row of the kind (the family test keeps three
        // representations); the free criteria have their value column only.
        for (const auto& row : table.Values) {
            // Kind 0 writes only the first value of each row; an empty row gives an empty cell,
            // keeping one cell per Z column.
            if (kind == 0) {
                WriteValue(row.empty() ? Options.MissingMark : row[0], out);
                continue;
            }
            for (const float value : row)
                WriteValue(value, out);
        }
    }
    if (Choices.Ipsative != TIpsativeColumns::None)
        WriteIpsative(scores, spoiled, out);
    out.EndRow();
}

void TExportTable::WriteIpsative(const tpResultMatrix& scores, const TSpoiledCells& spoiled, TCsvWriter& out) const
{
    // The ipsative values come from the dimension sums of score row 0. A spoiled sum goes in as
    // NotComputed, and any non-finite result is written as an empty cell.
    std::vector<double> sums;
    for (int d = 1; d <= Dimensions.size(); ++d)
        sums.push_back(spoiled.Cell[0][d] ? NotComputed : double(scores[0][d]));
    TIpsativeCase ipsative;
    IpsativeValues(sums, Choices.Ipsative == TIpsativeColumns::Standardised, ipsative);
    for (const double value : ipsative.Values)
        if (std::isfinite(value))
            out.Number(float(value));
        else
            out.Empty();
}

// Writes situations × dimensions rows per case; 6 situations and 4 dimensions give 24 rows.
void TExportTable::WriteLong(const TDataClass& data, TCsvWriter& out) const
{
    const tpResultMatrix& scores = data.RawScores();
    const TSpoiledCells spoiled(data, Options);
    // The case's own columns are the same in each of its rows.
    TCsvWriter headWriter(out.Dialect(), false);
    // The case head is encoded once and copied into each row with Cells, instead of being
    // formatted again for every row.
    WriteCaseHead(data, spoiled.Missing, headWriter);
    const QByteArray head = headWriter.Bytes();
    for (int s = 1; s <= Situations.size(); ++s)
        for (int d = 1; d <= Dimensions.size(); ++d) {
            out.Cells(head);
            // The same index that LongCodeCells built the list in.
            out.Cells(CodeCells[(s - 1) * Dimensions.size() + d - 1]);
            WriteValue(spoiled.Cell[s][d] ? Options.MissingMark : scores[s][d], out);
            out.EndRow();
        }
}

// The table is captured by reference and writes every visited case into one writer. Cases counts
// only cases that loaded.
TExportResult BuildExport(TOptionsClass& options, TGroupRun& run, const TExportChoices& choices)
{
    const TExportTable table(options, choices);
    TCsvWriter out(choices.Dialect);
    table.WriteHeader(out);
    TExportResult result;
    VisitCases(options, run, [&](TDataClass& data) {
        table.WriteCase(data, out);
        ++result.Cases;
    });
    // The heading row also ended with EndRow, so it is subtracted. A long table gives Cases ×
    // situations × dimensions rows.
    result.Rows = out.Rows() - 1;
    result.Bytes = out.Bytes();
    return result;
}
