#include "case/FilterClass.h"

#include "case/CaseContent.h"
#include "case/DataClass.h"
#include "case/PersDatIndex.h"
#include "extra/ZAClass.h"
#include "extra/ZAZusatzClass.h"

#include <QByteArrayView>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVarLengthArray>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int QuestionnaireSelectionSize = QuestionnaireKinds;  // "Alle" and the kinds 1..7

}  // namespace

// --- quick scan -----------------------------------------------------------------
// Loading a case builds a whole case object (texts, tables, patterns) for a
// few yes-or-no answers. The scan reads the same lines by the same rules
// straight from the bytes and gives up, handing the file to the full load,
// wherever that load would report a problem or takes a path the scan does not
// follow, so both give the same answers and the same read problems.

// What the scan needs of one additional-questionnaire kind.
struct TScanKind {
    QByteArray Header;  // "Name:" in the file's code page
    QByteArray KeyPrefix;
    int Rows = 0;
    int Cols = 0;
    // The kind's blocks follow the common rules, which the scan knows.
    bool Scanned = true;
    // The outcome of a file without a block of this kind.
    bool CleanWhenAbsent = true;
    bool ValidWhenAbsent = false;
};

class TFilterScan {
public:
    TFilterScan(const TOptionsClass& options, const QString& directory)
        : Directory(directory), PersDatIndex(TPersDatIndexScope::Active(directory)),
          FreeSlotsEnabled(options.FreeSlotsEnabled),
          // Held to the capacities of the case as a loaded case holds them.
          Situations(std::clamp<int>(options.SituationCount, 0, MaxSituations)),
          Dimensions(std::clamp(options.DimensionCount, 0, MaxDimensions)),
          Items(std::clamp(options.ItemCount, 0, MaxItems)), MissingMark(options.MissingMark)
    {
        for (int kind = 0; kind < QuestionnaireKinds; ++kind) {
            const std::unique_ptr<TZAClass> table = CreateZA(kind, options);
            TScanKind& scan = Kinds[kind];
            scan.Header = AnsiToOem(table->Name + QLatin1Char(':'));
            scan.KeyPrefix = AnsiToOem(table->KeyPrefix);
            scan.Rows = int(table->Texts.size());
            scan.Cols = table->ColCount;
            scan.Scanned = table->ReadsCommonBlocks();
            TErrorListClass errors;
            table->ReadFromLines({}, QString(), errors);
            scan.CleanWhenAbsent = errors.isEmpty();
            scan.ValidWhenAbsent = table->IsValid();
        }
    }

    // The listed directory, ending with a separator, and the index of its
    // personal-data files (taken while the listing's index is active, which
    // outlives the scan); without the index every file takes the full load.
    QString Directory;
    const TPersDatIndexScope* PersDatIndex;
    bool FreeSlotsEnabled;
    int Situations;
    int Dimensions;
    int Items;
    float MissingMark;
    std::array<TScanKind, QuestionnaireKinds> Kinds;
};

namespace {

using TLines = QVarLengthArray<QByteArrayView, 96>;
using TParts = QVarLengthArray<QByteArrayView, 24>;
constexpr char FieldSeparatorByte = char(0xF5);  // "§" in the file's code page
constexpr int LinesBeforeAnswers = 2;
constexpr int PersDatHeaderLines = 3;

// The lines as SplitLines gives them: split at LF, one CR before it dropped,
// an empty last line left out.
void SplitByteLines(QByteArrayView bytes, TLines& lines)
{
    while (!bytes.isEmpty()) {
        const qsizetype end = bytes.indexOf('\n');
        QByteArrayView line = end < 0 ? bytes : bytes.first(end);
        bytes = end < 0 ? QByteArrayView() : bytes.sliced(end + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        lines.append(line);
    }
}

// Every part, empty ones included, as QStringView::split gives them. The
// parts are a few characters long, too short for a library search to pay.
void SplitParts(QByteArrayView text, char separator, TParts& parts)
{
    parts.clear();
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == separator) {
            parts.append(text.sliced(start, i - start));
            start = i + 1;
        }
    }
    parts.append(text.sliced(start));
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsWordCharacter(char c) { return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

// The short form of an answer the load takes without the general number
// conversion; anything else is left to the load.
std::optional<int> ShortAnswer(QByteArrayView piece)
{
    const bool negative = piece.startsWith('-');
    const QByteArrayView digits = negative ? piece.sliced(1) : piece;
    if (digits.isEmpty() || digits.size() > 3)
        return std::nullopt;
    int value = 0;
    for (const char c : digits) {
        if (!IsDigit(c))
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Reads the answer lines; nothing when the load would report a problem.
std::optional<bool> ScanAnswersComplete(const TLines& lines, const TFilterScan& scan)
{
    bool complete = true;
    TParts parts;
    for (int s = 1; s <= scan.Situations; ++s) {
        const int index = LinesBeforeAnswers + s - 1;
        if (index >= lines.size())
            return std::nullopt;
        SplitParts(lines[index], FieldSeparatorByte, parts);
        if (parts[0].size() > 5)  // the older layout
            return std::nullopt;
        for (int d = 1; d <= scan.Dimensions; ++d) {
            if (d >= parts.size())
                return std::nullopt;
            // The pieces between blanks, one by one; a missing piece is a problem.
            const QByteArrayView part = parts[d];
            qsizetype start = 0;
            for (int i = 1; i <= scan.Items; ++i) {
                if (start > part.size())
                    return std::nullopt;
                qsizetype end = start;
                while (end < part.size() && part[end] != ' ')
                    ++end;
                const std::optional<int> answer = ShortAnswer(part.sliced(start, end - start));
                start = end + 1;
                if (!answer || *answer > 127)
                    return std::nullopt;
                if (*answer == NotAnswered)
                    complete = false;
            }
        }
    }
    return complete;
}

// The "$$n value" lines of the case file; nothing when it has none, which
// the load reports.
std::optional<tpCriterionArray<bool>> ScanCriteria(const TLines& lines)
{
    tpCriterionArray<bool> present{};
    bool found = false;
    for (qsizetype index = PersDatHeaderLines; index < lines.size(); ++index) {
        const QByteArrayView line = lines[index];
        if (line.size() < 5 || line[0] != '$' || line[1] != '$' || !IsDigit(line[2]))
            continue;
        const qsizetype digits = IsDigit(line[3]) ? 2 : 1;
        if (line.size() < 4 + digits || line[2 + digits] != ' ')
            continue;
        const char first = line[3 + digits];
        if (!IsDigit(first) && first != '.')
            continue;
        const int n = digits == 2 ? (line[2] - '0') * 10 + (line[3] - '0') : line[2] - '0';
        if (n < 1 || n > MaxCriteria)
            continue;
        present[n] = true;
        found = true;
    }
    if (!found)
        return std::nullopt;
    return present;
}

// A cell as the load's number test sees it: 0 no number, 1 a number,
// 2 the number that stands for a missing value.
std::optional<char> CellState(QByteArrayView cell, bool compareMissingMark, float missingMark)
{
    if (cell.size() > 300)  // the load's conversion may overflow
        return std::nullopt;
    QByteArrayView body = cell.startsWith('-') ? cell.sliced(1) : cell;
    int digits = 0, points = 0;
    for (const char c : body) {
        if (IsDigit(c))
            ++digits;
        else if (c == '.')
            ++points;
        else
            return 0;  // a comma
    }
    if (digits == 0 || points > 1)
        return 0;
    if (!compareMissingMark)
        return 1;
    return float(QByteArray(cell.data(), cell.size()).toDouble()) == missingMark ? 2 : 1;
}

// The cells of one kind, read block by block as the load reads them; nothing
// when the load would report a problem. States as CellState, row by row.
bool StartsWith(QByteArrayView line, const QByteArray& prefix)
{
    return line.size() >= prefix.size() && (prefix.isEmpty() || line[0] == prefix[0])
           && std::memcmp(line.data(), prefix.constData(), std::size_t(prefix.size())) == 0;
}

// The lines that start with the header of the kind, in order.
using THeaderLines = QVarLengthArray<qsizetype, 8>;

std::optional<std::vector<char>> ScanKindCells(const TLines& lines, const THeaderLines& headers, const TScanKind& kind,
                                               int blockLimit, bool compareMissingMark, float missingMark, int& taken)
{
    std::vector<char> cells(std::size_t(kind.Rows * kind.Cols), 0);
    taken = 0;
    qsizetype index = 0;
    for (const qsizetype header : headers) {
        // A header inside the block before it is one of its lines.
        if (header < index)
            continue;
        index = header + 1;
        int takenInBlock = 0;
        while (index < lines.size() && !lines[index].isEmpty() && (blockLimit < 0 || takenInBlock < blockLimit)) {
            const QByteArrayView line = lines[index++];
            if (!StartsWith(line, kind.KeyPrefix))
                continue;
            qsizetype position = kind.KeyPrefix.size();
            const qsizetype keyStart = position;
            if (position < line.size() && line[position] == '-')
                ++position;
            while (position < line.size() && IsWordCharacter(line[position]))
                ++position;
            const QByteArrayView key = line.sliced(keyStart, position - keyStart);
            QVarLengthArray<QByteArrayView, 8> values;
            bool matched = true;
            for (int col = 0; col < kind.Cols && matched; ++col) {
                if (position >= line.size() || line[position] != ' ') {
                    matched = false;
                    break;
                }
                const qsizetype start = ++position;
                if (position < line.size() && line[position] == '-')
                    ++position;
                while (position < line.size() && IsDigit(line[position]))
                    ++position;
                if (position < line.size() && (line[position] == '.' || line[position] == ','))
                    ++position;
                while (position < line.size() && IsDigit(line[position]))
                    ++position;
                values.append(line.sliced(start, position - start));
            }
            if (!matched)
                continue;
            // The key counts when it is a whole positive number.
            if (key.isEmpty() || key.size() > 9 || !std::all_of(key.begin(), key.end(), IsDigit))
                continue;
            const int row = std::atoi(QByteArray(key.data(), key.size()).constData()) - 1;
            if (row < 0)
                continue;
            ++taken;
            ++takenInBlock;
            if (kind.Cols == 0)
                continue;
            if (row >= kind.Rows)
                return std::nullopt;  // the load refuses the row with a message
            for (int col = 0; col < kind.Cols; ++col) {
                const std::optional<char> state = CellState(values[col], compareMissingMark && col == 0, missingMark);
                if (!state)
                    return std::nullopt;
                cells[std::size_t(row * kind.Cols + col)] = *state;
            }
        }
    }
    return cells;
}

}  // namespace

std::shared_ptr<const TFilterScan> TFilterClass::PrepareScan(const QString& directory) const
{
    if (!QuickScan)
        return nullptr;
    return std::make_shared<const TFilterScan>(Options, WithSeparator(directory));
}

std::optional<TCaseContent> TFilterClass::ScanContent(const QString& path, const QByteArray& bytes,
                                                      const TFilterScan& scan) const
{
    // Only files of the listed directory are scanned.
    if (!scan.PersDatIndex || !path.startsWith(scan.Directory))
        return std::nullopt;
    const QString fileName = path.mid(scan.Directory.size());
    if (fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\')))
        return std::nullopt;
    // Criteria of a legacy personal-data file take the full load.
    if (scan.PersDatIndex->ConcernsCase(fileName))
        return std::nullopt;

    TLines lines;
    SplitByteLines(bytes, lines);
    TCaseContent content;
    TErrorListClass headerErrors;
    content.Header = TDataClass::ParseCaseHeader(
        fileName, lines.isEmpty() ? QString() : OemToAnsi(lines[0].toByteArray()), headerErrors);
    if (!headerErrors.isEmpty())
        return std::nullopt;
    const std::optional<bool> complete = ScanAnswersComplete(lines, scan);
    if (!complete)
        return std::nullopt;
    content.AnswersComplete = *complete;
    const std::optional<tpCriterionArray<bool>> present = ScanCriteria(lines);
    if (!present)
        return std::nullopt;
    std::copy_n(present->begin(), content.CriteriaPresent.size(), content.CriteriaPresent.begin());

    // Every kind is read, as the load reads them all and any check may ask.
    std::array<THeaderLines, QuestionnaireKinds> headers;
    for (qsizetype index = 0; index < lines.size(); ++index)
        for (int kind = 0; kind < QuestionnaireKinds; ++kind)
            if (StartsWith(lines[index], scan.Kinds[kind].Header))
                headers[kind].append(index);

    for (int kind = 0; kind < QuestionnaireKinds; ++kind) {
        const TScanKind& scanKind = scan.Kinds[kind];
        const bool freeCriteria = kind == 0;
        // The load reports the problems of the kinds in use only.
        const bool reported = freeCriteria == scan.FreeSlotsEnabled;
        if (!scanKind.Scanned) {
            if (freeCriteria || !headers[kind].isEmpty() || (reported && !scanKind.CleanWhenAbsent))
                return std::nullopt;
            content.QuestionnairesValid[kind] = scanKind.ValidWhenAbsent;
            continue;
        }
        int taken = 0;
        const std::optional<std::vector<char>> cells = ScanKindCells(
            lines, headers[kind], scanKind, freeCriteria ? scanKind.Rows : -1, freeCriteria, scan.MissingMark, taken);
        if (!cells || (freeCriteria && reported && taken == 0))
            return std::nullopt;
        if (!freeCriteria) {
            content.QuestionnairesValid[kind] =
                std::all_of(cells->begin(), cells->end(), [](char state) { return state != 0; });
            continue;
        }
        // A slot without a number reads as the missing mark.
        content.FreeSlotsMissing.assign(std::size_t(scanKind.Rows), false);
        for (int slot = 0; slot < scanKind.Rows && scanKind.Cols > 0; ++slot)
            content.FreeSlotsMissing[std::size_t(slot)] = (*cells)[std::size_t(slot * scanKind.Cols)] != 1;
    }
    return content;
}

TCaseContent TFilterClass::LoadContent(const QString& path, const QByteArray* bytes) const
{
    const QFileInfo file(path);
    TDataClass record(Options);
    record.DataDirectory = WithSeparator(QDir::toNativeSeparators(file.path()));
    TCaseContent content;
    if (bytes)
        record.LoadCaseFromBytes(file.fileName(), *bytes, content.Errors);
    else
        record.LoadCase(file.fileName(), &content.Errors);
    content.Header = record.PersData;
    content.AnswersComplete = record.AnswersComplete();
    std::copy_n(record.CriterionPresent.begin(), content.CriteriaPresent.size(), content.CriteriaPresent.begin());
    for (int kind = 1; kind < QuestionnaireKinds; ++kind)
        content.QuestionnairesValid[kind] = record.Questionnaire(kind).IsValid();
    TZAZusatzClass& slots = record.FreeCriteria();
    slots.Validate();
    content.FreeSlotsMissing.assign(slots.Values.size(), false);
    for (std::size_t slot = 0; slot < slots.Values.size(); ++slot)
        content.FreeSlotsMissing[slot] = !slots.Values[slot].empty() && slots.Values[slot][0] == record.MissingMark;
    return content;
}

TFilterClass::TFilterClass(TOptionsClass& options) : Options(options) { AdjustToOptions(); }

void TFilterClass::AdjustToOptions()
{
    FreeSlotMode = Options.FreeSlotsEnabled;
    const int size = FreeSlotMode ? std::clamp(Options.FreeSlotCount, 0, MaxFreeSlots) + 1 : QuestionnaireSelectionSize;
    QuestionnaireSelection.assign(std::size_t(size), false);
}

void TFilterClass::Assign(const TFilterClass& source)
{
    Active = source.Active;
    Pattern = source.Pattern;
    CheckAnswers = source.CheckAnswers;
    CheckCriteria = source.CheckCriteria;
    CheckQuestionnaires = source.CheckQuestionnaires;
    FreeSlotMode = source.FreeSlotMode;
    CriteriaSelection = source.CriteriaSelection;
    QuestionnaireSelection = source.QuestionnaireSelection;
}

bool TFilterClass::Matches(const QString& path, TErrorListClass& errors, tpPersData* loadedHeader,
                           const TFilterScan* scan) const
{
    if (!HasContentChecks())
        return true;
    const TCaseContent content = ReadContent(path, scan);
    errors.append(content.Errors);
    if (loadedHeader)
        *loadedHeader = content.Header;
    return Selects(content);
}

TCaseContent TFilterClass::ReadContent(const QString& path, const TFilterScan* scan) const
{
    // Without the scan the load reads the file itself, and reports a file it
    // cannot open.
    QFile file(path);
    if (!scan || !file.open(QIODevice::ReadOnly))
        return LoadContent(path, nullptr);
    return ReadContent(path, file.readAll(), scan);
}

TCaseContent TFilterClass::ReadContent(const QString& path, const QByteArray& bytes, const TFilterScan* scan) const
{
    if (scan)
        if (std::optional<TCaseContent> scanned = ScanContent(path, bytes, *scan))
            return std::move(*scanned);
    return LoadContent(path, &bytes);
}

bool TFilterClass::Selects(const TCaseContent& content) const
{
    const auto lacksCriteria = [&] {
        for (int n = 1; n <= SelectableCriteria; ++n)
            if (CriteriaSelection[n] && !content.CriteriaPresent[n])
                return true;
        return false;
    };
    const auto lacksQuestionnaires = [&] {
        if (FreeSlotMode) {
            // The selection was sized by the settings, the slots by the same
            // settings; should they ever differ, slots beyond are not looked at.
            const int last = std::min<int>(int(QuestionnaireSelection.size()) - 1, int(content.FreeSlotsMissing.size()));
            for (int k = 1; k <= last; ++k)
                if (QuestionnaireSelection[k] && content.FreeSlotsMissing[std::size_t(k - 1)])
                    return true;
            return false;
        }
        const int last = std::min<int>(int(QuestionnaireSelection.size()), QuestionnaireKinds) - 1;
        for (int kind = 1; kind <= last; ++kind)
            if (QuestionnaireSelection[kind] && !content.QuestionnairesValid[kind])
                return true;
        return false;
    };
    return (CheckAnswers && !content.AnswersComplete) || (CheckCriteria && lacksCriteria())
           || (CheckQuestionnaires && lacksQuestionnaires());
}
