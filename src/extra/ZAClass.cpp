#include "extra/ZAClass.h"

#include "extra/ZAFASTClass.h"
#include "extra/ZAFKKClass.h"
#include "extra/ZAFremdClass.h"
#include "extra/ZAIntelligenzClass.h"
#include "extra/ZALuegenClass.h"
#include "extra/ZAPSSIClass.h"
#include "extra/ZASTAXIClass.h"
#include "extra/ZAZusatzClass.h"
#include "settings/OptionsClass.h"
#include "settings/tools.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <utility>

namespace {

const QString LineBreak = QStringLiteral("\r\n");

bool InTable(const tpResults& texts, int storedRow, int col)
{
    return storedRow >= 0 && storedRow < int(texts.size()) && col >= 0 && col < int(texts[storedRow].size());
}

// Compiling a pattern (with its JIT code) cost more than the rest of reading
// a case file's blocks, and the patterns of a kind never change; so each
// distinct pattern is compiled once per thread and shared from then on.
QRegularExpression CompiledOnce(const QRegularExpression& expression)
{
    constexpr qsizetype CacheLimit = 256;
    using TKey = std::pair<QString, int>;
    thread_local QHash<TKey, QRegularExpression> cache;
    const TKey key{expression.pattern(), int(expression.patternOptions().toInt())};
    const auto found = cache.constFind(key);
    if (found != cache.cend())
        return *found;
    if (cache.size() >= CacheLimit)
        cache.clear();
    return *cache.insert(key, expression);
}

}  // namespace

namespace {

// The usual texts, read without a pattern match: ASCII digits with an
// optional sign, point and exponent, as the pattern below allows them.
// nullopt when the text needs the full reading.
std::optional<bool> ParseDecimalQuickly(const QString& text, long double& value)
{
    if (text.isEmpty())
        return false;
    char buffer[64];
    qsizetype length = 0;
    qsizetype n = 0;
    while (n < text.size() && text[n] == QLatin1Char(' '))
        ++n;
    if (n < text.size() && (text[n] == QLatin1Char('+') || text[n] == QLatin1Char('-'))) {
        if (text[n] == QLatin1Char('-'))
            buffer[length++] = '-';
        ++n;
    }
    int digits = 0;
    bool point = false, exponent = false;
    for (; n < text.size(); ++n) {
        const char16_t c = text[n].unicode();
        if (length >= qsizetype(sizeof buffer) - 1 || c > 0x7F)
            return std::nullopt;
        if (c >= u'0' && c <= u'9') {
            ++digits;
        } else if (c == u'.' && !point && !exponent) {
            point = true;
        } else if ((c == u'e' || c == u'E') && !exponent && digits > 0) {
            exponent = true;
            buffer[length++] = char(c);
            if (n + 1 < text.size() && (text[n + 1] == QLatin1Char('+') || text[n + 1] == QLatin1Char('-')))
                buffer[length++] = char(text[++n].unicode());
            if (n + 1 >= text.size() || text[n + 1].unicode() < u'0' || text[n + 1].unicode() > u'9')
                return false;
            continue;
        } else {
            return std::nullopt;
        }
        buffer[length++] = char(c);
    }
    if (digits == 0)
        return std::nullopt;
    // Most cells are short whole numbers, which the double of their digits
    // holds exactly.
    if (!point && !exponent && digits <= 9) {
        long long whole = 0;
        for (qsizetype k = buffer[0] == '-' ? 1 : 0; k < length; ++k)
            whole = whole * 10 + (buffer[k] - '0');
        value = buffer[0] == '-' ? -double(whole) : double(whole);
        return true;
    }
    double parsed = 0;
    const auto result = std::from_chars(buffer, buffer + length, parsed);
    if (result.ec != std::errc() || result.ptr != buffer + length || !std::isfinite(parsed))
        return std::nullopt;
    value = parsed;
    return true;
}

}  // namespace

bool ParseDecimal(const QString& text, long double& value)
{
    // A case holds a hundred such cells; the pattern below is the rule, the
    // quick reading only takes the plain texts it would accept anyway.
    if (const std::optional<bool> quick = ParseDecimalQuickly(text, value))
        return *quick;
    // Spelled out rather than left to toDouble, which would also take
    // "inf", "nan" and trailing blanks; those cells count as missing.
    static const QRegularExpression decimal(QStringLiteral("^ *[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!decimal.match(text).hasMatch())
        return false;
    bool ok = false;
    const double parsed = text.toDouble(&ok);
    if (!ok || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

TZAClass::TZAClass(const TOptionsClass& options) : MissingMark(options.MissingMark) {}

void TZAClass::Describe(int kind, const QString& title, const QString& name, const QString& keyPrefix,
                        const QStringList& rowNames, const QStringList& columnNames)
{
    Kind = kind;
    Title = title;
    Name = name;
    KeyPrefix = keyPrefix;
    RowNames = rowNames;
    ColumnNames = columnNames;
    SetRowCount(int(rowNames.size()));
    SetColCount(int(columnNames.size()) - 1);
    ResizeTables(RowCount, ColCount);
}

void TZAClass::ResizeTables(int rows, int cols)
{
    Texts.resize(rows);
    Values.resize(rows);
    for (int row = 0; row < rows; ++row) {
        Texts[row].resize(cols);
        Values[row].resize(cols, MissingMark);
    }
}

int TZAClass::StoredRow(int row) const { return row; }

QString TZAClass::GetText(int row, int col) const
{
    const int stored = StoredRow(row);
    return InTable(Texts, stored, col) ? Texts[stored][col] : QString();
}

void TZAClass::SetText(int row, int col, QStringView text)
{
    const int stored = StoredRow(row);
    if (!InTable(Texts, stored, col))
        throw EMerlaError(QStringLiteral("Ungültige Zeile (%1) beim Einlesen %2").arg(row).arg(Title));
    CopyIntoText(Texts[stored][col], text);
}

void TZAClass::Validate()
{
    AllValid = true;
    for (std::size_t row = 0; row < Texts.size(); ++row) {
        for (std::size_t col = 0; col < Texts[row].size(); ++col) {
            long double value = 0;
            // Most cells of a case are empty, which ParseDecimal refuses
            // anyway; they are told apart without the call.
            if (!Texts[row][col].isEmpty() && ParseDecimal(Texts[row][col], value)) {
                Values[row][col] = float(value);
            } else {
                Values[row][col] = MissingMark;
                AllValid = false;
            }
        }
    }
}

bool TZAClass::ComputeDependent(int, int, tpComputedItems&, const QString&) { return false; }

bool TZAClass::IsEditable(int, int) const { return true; }

void TZAClass::ResetView() {}

bool TZAClass::NextView() { return false; }

QString TZAClass::WriteText() const
{
    QString rows;
    for (int row = 0; row < int(Texts.size()); ++row) {
        const std::vector<QString>& cells = Texts[row];
        if (std::all_of(cells.begin(), cells.end(), [](const QString& t) { return t.isEmpty(); }))
            continue;
        rows += KeyPrefix + QString::number(row + 1);
        for (const QString& cell : cells)
            rows += QLatin1Char(' ') + cell;
        rows += LineBreak;
    }
    if (rows.isEmpty())
        return QString();
    // The empty line in front ends whatever block precedes this one in the file.
    return LineBreak + Name + QLatin1Char(':') + LineBreak + rows;
}

void TZAClass::CheckSameKind(const TZAClass& source) const
{
    if (source.Kind != Kind)
        throw EMerlaError(QStringLiteral("TZAClass.copy : source has different type!"));
}

void TZAClass::CopyFrom(const TZAClass& source)
{
    CheckSameKind(source);
    // Tables of free criteria may differ in size when the settings changed in
    // between; rows the source lacks become empty.
    for (int row = 0; row < int(Texts.size()); ++row) {
        for (int col = 0; col < int(Texts[row].size()); ++col) {
            const bool inSource = InTable(source.Texts, row, col);
            Texts[row][col] = inSource ? source.Texts[row][col] : QString();
            Values[row][col] = inSource ? source.Values[row][col] : MissingMark;
        }
    }
}

void TZAClass::SetColCount(int n) { ColCount = n; }

void TZAClass::SetRowCount(int n) { RowCount = n; }

void TZAClass::Clear()
{
    // Empty cells are left alone: loading a case clears every table twice.
    // The cells keep their buffers for the next texts.
    for (std::size_t row = 0; row < Texts.size(); ++row) {
        for (QString& text : Texts[row])
            if (!text.isEmpty())
                text.truncate(0);
        std::fill(Values[row].begin(), Values[row].end(), MissingMark);
    }
}

bool TZAClass::SetValue(int row, int col, tpComputedItems& items, const QString& text)
{
    SetText(row, col, text);
    return ComputeDependent(row, col, items, text);
}

bool TZAClass::IsValid()
{
    Validate();
    return AllValid;
}

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

bool IsWordCharacter(char16_t c)
{
    return IsDigit(c) || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}

bool IsDecimalMark(char16_t c) { return c == u'.' || c == u','; }

bool HasPatternCharacters(const QString& text)
{
    // Not QStringView::contains, whose call per character cost more than
    // reading a block: every kind asks this for every case it reads.
    static constexpr std::u16string_view special = u"\\^$.|?*+()[]{}";
    return std::any_of(text.begin(), text.end(), [](QChar c) { return special.find(c.unicode()) != special.npos; });
}

// The number of a row key as QStringView::toInt reads it. The usual key is a
// few ASCII digits, read here without the general conversion, which cost
// more than the rest of taking a row.
int KeyNumber(QStringView key, bool& whole)
{
    constexpr qsizetype SafeDigits = 9;  // cannot overflow an int
    whole = !key.isEmpty() && key.size() <= SafeDigits
            && std::all_of(key.begin(), key.end(), [](QChar c) { return IsDigit(c.unicode()); });
    if (!whole)
        return key.toInt(&whole);
    int number = 0;
    for (const QChar c : key)
        number = number * 10 + (c.unicode() - u'0');
    return number;
}

}  // namespace

// --- reading row lines -------------------------------------------------------------

bool TRowReader::Skip(QStringView text)
{
    if (!Line.sliced(Pos).startsWith(text))
        return false;
    Pos += text.size();
    return true;
}

bool TRowReader::Skip(QChar c)
{
    if (Pos >= Line.size() || Line[Pos] != c)
        return false;
    ++Pos;
    return true;
}

bool TRowReader::NextIs(bool (*test)(char16_t)) const { return Pos < Line.size() && test(Line[Pos].unicode()); }

QStringView TRowReader::Digit()
{
    const qsizetype start = Pos;
    if (NextIs(IsDigit))
        ++Pos;
    return Run(start);
}

QStringView TRowReader::Digits()
{
    const qsizetype start = Pos;
    while (NextIs(IsDigit))
        ++Pos;
    return Run(start);
}

QStringView TRowReader::Word()
{
    const qsizetype start = Pos;
    Skip(QLatin1Char('-'));
    while (NextIs(IsWordCharacter))
        ++Pos;
    return Run(start);
}

QStringView TRowReader::Value()
{
    const qsizetype start = Pos;
    Skip(QLatin1Char('-'));
    Digits();
    if (NextIs(IsDecimalMark))
        ++Pos;
    Digits();
    return Run(start);
}

bool TRowReader::AtEnd() const
{
    return Pos == Line.size() || (Pos + 1 == Line.size() && Line[Pos] == QLatin1Char('\n'));
}

bool TZAClass::ParseRow(QStringView line, TRowFields& fields) const
{
    TRowReader reader(line);
    if (!reader.Skip(KeyPrefix))
        return false;
    fields.Key = reader.Word();
    fields.Values.clear();
    for (int col = 0; col < ColCount; ++col) {
        if (!reader.Skip(QLatin1Char(' ')))
            return false;
        fields.Values.append(reader.Value());
    }
    return true;
}

bool TZAClass::AcceptsRow(const TRowFields& fields) const
{
    bool whole = false;
    const int key = KeyNumber(fields.Key, whole);
    return whole && key > 0;
}

void TZAClass::StoreRow(const TRowFields& fields)
{
    // SetText refuses a key beyond the table with the message of the program.
    bool whole = false;
    const int row = KeyNumber(fields.Key, whole) - 1;
    for (int col = 0; col < ColCount; ++col)
        SetText(row, col, fields.Values[col]);
}

void TZAClass::FinishReading() {}

bool TZAClass::ReadsCommonBlocks() const
{
    return !HasPatternCharacters(Name)
           && std::all_of(Texts.begin(), Texts.end(), [this](const auto& row) { return int(row.size()) == ColCount; });
}

bool TZAClass::IsHeader(const QString& line, bool literalName) const
{
    // The block name is a pattern of its own; the names of the kinds hold no
    // pattern characters and are plain prefixes. Should a name ever be no
    // valid pattern, it is looked for literally.
    if (literalName)
        return line.size() > Name.size() && line[Name.size()] == QLatin1Char(':') && line.startsWith(Name);
    QRegularExpression header = CompiledOnce(QRegularExpression(QLatin1Char('^') + Name + QLatin1Char(':')));
    if (!header.isValid())
        header =
            CompiledOnce(QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(Name) + QLatin1Char(':')));
    return header.match(line).hasMatch();
}

TBlockHeaderLines::TBlockHeaderLines(const QStringList& lines)
{
    // A plain loop: the lines are short, too short for a search call per line.
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const QStringView start = QStringView(lines[index]).left(Width);
        if (std::find(start.begin(), start.end(), QLatin1Char(':')) != start.end())
            Lines.append(index);
    }
}

qsizetype TZAClass::NextHeader(const QStringList& lines, const TBlockHeaderLines& headers, qsizetype index,
                               bool literalName) const
{
    if (literalName && TBlockHeaderLines::Covers(Name)) {
        const auto& candidates = headers.Candidates();
        for (auto line = std::lower_bound(candidates.begin(), candidates.end(), index); line != candidates.end();
             ++line)
            if (IsHeader(lines[*line], true))
                return *line;
        return lines.size();
    }
    // A pattern may match a line without a ':' near its start.
    while (index < lines.size() && !IsHeader(lines[index], literalName))
        ++index;
    return index;
}

int TZAClass::ReadBlocks(const QStringList& lines, const TBlockHeaderLines& headers, const QString& fileName,
                         TErrorListClass& errors, int blockLimit)
{
    Clear();
    const bool literalName = !HasPatternCharacters(Name);
    int taken = 0;
    qsizetype index = 0;
    TRowFields fields;
    try {
        while ((index = NextHeader(lines, headers, index, literalName)) < lines.size()) {
            ++index;
            int takenInBlock = 0;
            while (index < lines.size() && !lines[index].isEmpty() && (blockLimit < 0 || takenInBlock < blockLimit)) {
                if (!ParseRow(lines[index++], fields) || !AcceptsRow(fields))
                    continue;
                // The row counts before it is stored, so a refused key still
                // shows that the block was there.
                ++taken;
                ++takenInBlock;
                StoreRow(fields);
            }
        }
    } catch (const EMerlaError& error) {
        // Only storing a row raises, so the line read last is that row.
        AddError(errors, QFileInfo(fileName).fileName(), ReadErrorFormat.arg(Title, lines[index - 1], error.Message()));
    }
    FinishReading();
    return taken;
}

int TZAClass::ReadFromLines(const QStringList& lines, const QString& fileName, TErrorListClass& errors)
{
    return ReadFromLines(lines, TBlockHeaderLines(lines), fileName, errors);
}

int TZAClass::ReadFromLines(const QStringList& lines, const TBlockHeaderLines& headers, const QString& fileName,
                            TErrorListClass& errors)
{
    return ReadBlocks(lines, headers, fileName, errors, -1);
}

int TZAClass::ReadFromFile(const QString& path, TErrorListClass& errors)
{
    return ReadFromLines(ReadOemLines(path), path, errors);
}

std::unique_ptr<TZAClass> CreateZA(int kind, const TOptionsClass& options)
{
    switch (kind) {
    case 0: return std::make_unique<TZAZusatzClass>(options);
    case 1: return std::make_unique<TZAPSSIClass>(options);
    case 2: return std::make_unique<TZASTAXIClass>(options);
    case 3: return std::make_unique<TZAFKKClass>(options);
    case 4: return std::make_unique<TZAIntelligenzClass>(options);
    case 5: return std::make_unique<TZALuegenClass>(options);
    case 6: return std::make_unique<TZAFremdClass>(options);
    case 7: return std::make_unique<TZAFASTClass>(options);
    default: return nullptr;
    }
}
