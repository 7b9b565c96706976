// Readers of the comparison files: result files ("§2§") and KLA difficulty
// files ("§4§"). Both work on decoded lines so they can be tested and fuzzed
// without a disk; the path versions only read the file first.

#include "evaluation/ComparisonFiles.h"

#include "case/DataClass.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

const QString ResultFileHeader = QStringLiteral("§2§");
const QString KlaFileHeader = QStringLiteral("§4§");
const QChar FieldSeparator = QChar(0xA7);  // "§"

// Line 3 of a result file carries the RDQ of the reference data.
constexpr int RdqLine = 2;
constexpr int FirstRowLine = 3;
const QRegularExpression RdqPattern(QStringLiteral("\\$RDQ (-?\\d*[\\.,]?\\d*)"));
constexpr int RowLabelLength = 6;

// KLA item lines: free text up to position 57, then the value list.
constexpr int KlaTextLength = 57;
constexpr int KlaFirstItemLine = 3;
// A dimension block ends with the first line shorter than this.
constexpr int KlaSeparatorLength = 20;
constexpr int KlaValueLength = 8;

// The plain decimals these files are made of ("-12.75") are read here
// rather than by toDouble, which costs thousands of instructions a field and
// dominated every evaluation that reads a norm. A mantissa of at most 15
// digits and a power of ten up to 10^15 are exact in a double, so the one
// division rounds correctly, exactly as toDouble does. Everything else
// (exponents, "+", ".5", "5.", a negative zero, longer digit strings) is
// left to toDouble.
std::optional<double> PlainDecimal(QStringView text)
{
    static constexpr std::array<double, 16> PowersOfTen{1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    constexpr int MaxDigits = 15;
    qsizetype at = 0;
    const bool negative = !text.isEmpty() && text.front() == QLatin1Char('-');
    if (negative)
        ++at;
    std::int64_t mantissa = 0;
    int digits = 0, integerDigits = 0, decimals = 0;
    bool point = false;
    for (; at < text.size(); ++at) {
        const char16_t c = text[at].unicode();
        if (c >= u'0' && c <= u'9') {
            if (++digits > MaxDigits)
                return std::nullopt;
            mantissa = mantissa * 10 + (c - u'0');
            ++(point ? decimals : integerDigits);
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (integerDigits == 0 || (point && decimals == 0) || (negative && mantissa == 0))
        return std::nullopt;
    const double value = static_cast<double>(mantissa) / PowersOfTen[decimals];
    return negative ? -value : value;
}

// A decimal number with "." as the point; nullopt for anything else,
// including texts that only a locale or an infinity would accept.
std::optional<float> StrictNumber(const QString& text)
{
    bool ok = true;
    const std::optional<double> plain = PlainDecimal(text);
    const double value = plain ? *plain : text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    const float single = static_cast<float>(value);
    if (!std::isfinite(single))
        return std::nullopt;
    return single;
}

// An empty field is 0. A field that is no number reads as empty, so every
// method treats the cell as missing instead of comparing with a made-up 0.
float FieldValue(const QString& field, float missingMark)
{
    const QString text = field.trimmed();
    if (text.isEmpty())
        return 0.0f;
    return StrictNumber(text).value_or(missingMark);
}

std::optional<float> RdqOf(const QString& line)
{
    const QRegularExpressionMatch match = RdqPattern.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    QString number = match.captured(1);
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    return StrictNumber(number);
}

QString KlaAbortMessage(const QString& path, int lineNumber, const QString& problem)
{
    return QStringLiteral("Die KLA-Schwierigkeiten-Datei %1 %2 (Zeile %3); Der Vorgang wird abgebrochen!")
        .arg(path, problem)
        .arg(lineNumber);
}

// The values of an item line: the first ";" from position 58 on opens the
// list, each value stands between "; " and " ;", the last one runs to the
// end of the line. Raises when the line does not hold `count` values.
std::vector<QString> KlaValueTexts(const QString& path, int lineNumber, const QString& line, int count)
{
    std::vector<qsizetype> separators;
    for (qsizetype at = line.indexOf(QLatin1Char(';'), KlaTextLength); at >= 0;
         at = line.indexOf(QLatin1Char(';'), at + 1))
        separators.push_back(at);
    if (separators.empty())
        throw EMerlaError(KlaAbortMessage(path, lineNumber, QStringLiteral("hat keine Werteliste")));
    if (static_cast<int>(separators.size()) < count)
        throw EMerlaError(KlaAbortMessage(path, lineNumber,
                                          QStringLiteral("hat %1 statt %2 Werte").arg(separators.size()).arg(count)));

    std::vector<QString> texts;
    for (int value = 0; value < count; ++value) {
        const qsizetype start = separators[value] + 2;
        const bool last = value + 1 == static_cast<int>(separators.size());
        // A value ends two characters before the ";" that closes it.
        const qsizetype end = last ? line.size() : separators[value + 1] - 1;
        const qsizetype length = std::max<qsizetype>(0, end - start);
        texts.push_back(start < line.size() ? line.mid(start, length) : QString());
    }
    return texts;
}

}  // namespace

bool IsCaseFile(const QString& path)
{
    return QFileInfo(path).suffix().compare(QStringLiteral("itm"), Qt::CaseInsensitive) == 0;
}

QString CompanionPath(const QString& path, const QString& extension)
{
    const QString name = QFileInfo(path).fileName();
    const QString directory = path.left(path.size() - name.size());
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return directory + (dot < 0 ? name : name.left(dot)) + extension;
}

void TDataClass::ReadResultFile(const QString& path, tpResultMatrix& m) const
{
    ReadResultFileFromLines(path, ReadOemLines(path), m);
}

void TDataClass::ReadResultFileFromBytes(const QString& path, const QByteArray& bytes, tpResultMatrix& m) const
{
    ReadResultFileFromLines(path, SplitLines(bytes), m);
}

void TDataClass::ReadResultFileFromLines(const QString& path, const QStringList& lines, tpResultMatrix& m) const
{
    for (int r = 0; r <= LastResultRow; ++r)
        std::fill(m[r].begin(), m[r].begin() + LastResultColumn + 1, MissingMark);

    QString rowLabel;
    try {
        if (lines.isEmpty() || !lines.first().startsWith(ResultFileHeader))
            throw EMerlaError(QStringLiteral("%1 ist keine Ergebnisdatei!").arg(path));
        for (int r = 0; r <= LastResultRow && FirstRowLine + r < lines.size(); ++r) {
            const QString& line = lines[FirstRowLine + r];
            const QStringList fields = line.split(FieldSeparator);
            rowLabel = line.left(RowLabelLength) + QStringLiteral("...");
            if (fields.size() < LastResultColumn + 2)
                throw EMerlaError(QStringLiteral("Die Zeile enthält nur %1 von %2 Werten.")
                                      .arg(fields.size() - 1)
                                      .arg(LastResultColumn + 1));
            for (int c = 0; c <= LastResultColumn; ++c)
                m[r][c] = FieldValue(fields[c + 1], MissingMark);
        }
        if (lines.size() <= RdqLine)
            throw EMerlaError(QStringLiteral("Die Zeile 3 mit dem RDQ fehlt."));
        if (const std::optional<float> rdq = RdqOf(lines[RdqLine]))
            m[0][0] = *rdq;
    } catch (const EMerlaError& error) {
        // A damaged norm file should not end the evaluation: the user is told
        // and the methods treat what could not be read as missing.
        ShowMessage(QFileInfo(path).fileName() + QStringLiteral(" : ") + rowLabel + QStringLiteral(" : ")
                    + error.Message());
    }
}

void TDataClass::ReadKlaFile(const QString& path, tpKlaDifficulties& k) const
{
    ReadKlaFileFromLines(path, ReadOemLines(path), k);
}

void TDataClass::ReadKlaFileFromBytes(const QString& path, const QByteArray& bytes, tpKlaDifficulties& k) const
{
    ReadKlaFileFromLines(path, SplitLines(bytes), k);
}

void TDataClass::ReadKlaFileFromLines(const QString& path, const QStringList& lines, tpKlaDifficulties& k) const
{
    if (lines.isEmpty() || !lines.first().startsWith(KlaFileHeader))
        throw EMerlaError(QStringLiteral("%1 ist keine KLA-Schwierigkeiten-Datei!").arg(path));
    for (int slot = 0; slot <= SituationCount; ++slot)
        for (int d = 1; d <= CurrentDimensionCount; ++d)
            std::fill(k[slot][d].begin() + 1, k[slot][d].begin() + CurrentItemCount + 1, MissingMark);

    int dimension = 1;
    int item = 1;
    for (qsizetype index = KlaFirstItemLine; index < lines.size(); ++index) {
        const QString& line = lines[index];
        const int lineNumber = static_cast<int>(index) + 1;
        if (line.size() < KlaTextLength)
            throw EMerlaError(QStringLiteral("Die KLA-Schwierigkeiten-Datei %1 hat eine unzureichende Itemanzahl; "
                                             "Der Vorgang wird abgebrochen!")
                                  .arg(path));
        if (dimension > MaxDimensions)
            throw EMerlaError(
                KlaAbortMessage(path, lineNumber, QStringLiteral("hat mehr als %1 Dimensionen").arg(MaxDimensions)));
        const std::vector<QString> values = KlaValueTexts(path, lineNumber, line, SituationCount + 1);
        for (int slot = 0; slot <= SituationCount; ++slot)
            k[slot][dimension][item] = FieldValue(values[slot].left(KlaValueLength), MissingMark);

        if (++item > CurrentItemCount) {
            // The block separator: everything up to a short line, headings included.
            while (++index < lines.size() && lines[index].size() >= KlaSeparatorLength) {
            }
            ++dimension;
            item = 1;
        }
    }
}
