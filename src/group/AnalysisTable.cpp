/*
 * Turns group-analysis results into table text. It maps an effect's sign to a significance
 * direction and picks a cell's colour from that level. It formats numbers and p-values with a
 * decimal comma, and gathers the reasons for empty cells into report lines.
 */
#include "group/AnalysisTable.h"

#include "group/Statistics.h"

#include <algorithm>
#include <cmath>

int Direction(double effect) { return effect > 0 ? 1 : effect < 0 ? -1 : 0; }

TAnalysisCell TextCell(const QString& text) { return {text, 0, QString()}; }

// Column 0 is skipped because it holds the row label. Columns.value(c) yields an empty heading for
// a cell beyond the headings rather than failing.
QStringList TAnalysisTable::EmptyCellNotes() const
{
    QStringList notes;
    for (const QList<TAnalysisCell>& row : Rows)
        for (qsizetype c = 1; c < row.size(); ++c)
            if (row[c].Text.isEmpty() && !row[c].Note.isEmpty())
                notes << QStringLiteral("%1, %2: %3").arg(row[0].Text, Columns.value(c), row[c].Note);
    return notes;
}

TColor AnalysisCellColor(const TAnalysisCell& cell)
{
    if (cell.Level > 0)
        return ColorRed;
    return cell.Level < 0 ? ColorBlue : ColorBlack;
}

// NaN and infinities give empty text. For example, -0.004 with 2 decimals formats as "-0.00",
// loses its sign and becomes "0,00".
QString DecimalText(double value, int decimals)
{
    if (!std::isfinite(value))
        return QString();
    QString text = QString::number(value, 'f', decimals);
    // A value that rounds to zero shows no sign.
    if (text.startsWith(QLatin1Char('-'))
        && std::all_of(text.begin() + 1, text.end(), [](QChar c) { return c == u'0' || c == u'.'; }))
        text.remove(0, 1);
    return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

QString PText(double p)
{
    if (!std::isfinite(p))
        return QString();
    const QString marks = SignificanceMarks(p);
    // For example, p = 0.0004 gives "< 0,001" and p = 0.0123 gives "0,012", each followed by a
    // space and the marks when there are any.
    const QString number = p < 0.001 ? QStringLiteral("< 0,001") : DecimalText(p, 3);
    return marks.isEmpty() ? number : number + QLatin1Char(' ') + marks;
}

QString CountText(int n) { return QString::number(n); }
