// Reading and writing the case file: header line, age line, one answer line
// per situation, then the biographical section and the questionnaire blocks.

#include "case/DataClass.h"

#include "extra/ZAClass.h"
#include "extra/ZAZusatzClass.h"

#include <QFile>
#include <QFileInfo>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>

namespace {

const QChar FieldSeparator(0x00A7);  // "§"
const QString UnknownText = QStringLiteral("???");
constexpr int HeaderParts = 7;
constexpr int LinesBeforeAnswers = 2;  // header and age line

// The first line up to its line feed, every CR and LF at its end dropped.
QString HeaderLineText(QByteArray line)
{
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return OemToAnsi(line);
}

QString ReadFirstLine(const QString& path)
{
    QFile file(path);
    OpenForReading(file);
    return HeaderLineText(file.readLine());
}

tpPersData UnusableHeader(const QString& fileName)
{
    tpPersData record;
    record.FileName = fileName;
    record.Gender = TDataClass::GenderOf(fileName);
    record.HeaderState = 3;
    record.SourceFileName = UnknownText;
    record.LastName = UnknownText;
    record.FirstName = UnknownText;
    return record;
}

double ParseHeaderDate(const QString& text, bool& ok) { return DateToDays(ParseDate(text, DaysToDate(0), ok)); }

// Parts of a line as views, kept on the stack for the usual lengths: the
// lists of a split cost more than reading the answers in them.
using TViews = QVarLengthArray<QStringView, 64>;

// Like QStringView::split, empty parts kept.
void SplitView(QStringView text, QChar separator, TViews& parts)
{
    // One pass over the characters: the parts are a few characters long, too
    // short for a search per part to pay off.
    parts.clear();
    qsizetype start = 0;
    for (qsizetype n = 0; n < text.size(); ++n) {
        if (text[n] != separator)
            continue;
        parts.append(text.sliced(start, n - start));
        start = n + 1;
    }
    parts.append(text.sliced(start));
}

// The blank-separated pieces of a dimension's part one after the other, as
// SplitView would list them (empty pieces included), without listing them:
// a case has hundreds of answers.
class TPieceReader {
public:
    explicit TPieceReader(QStringView text) : Text(text) {}

    // False once every piece has been read.
    bool Next(QStringView& piece)
    {
        if (Position > Text.size())
            return false;
        // The pieces are a character or two: a search call would cost more.
        qsizetype end = Position;
        while (end < Text.size() && Text[end] != QLatin1Char(' '))
            ++end;
        piece = Text.sliced(Position, end - Position);
        Position = end + 1;
        return true;
    }

private:
    QStringView Text;
    qsizetype Position = 0;
};

// One answer of the file: an integer that fits the signed answer byte with
// its sign changed; anything else is a read problem of that item.
// The common answer of a file, a short run of digits, without the general
// number conversion that dominates reading a case.
bool ParseShortNumber(QStringView piece, int& value)
{
    const bool negative = piece.startsWith(QLatin1Char('-'));
    const QStringView digits = negative ? piece.mid(1) : piece;
    if (digits.isEmpty() || digits.size() > 3)
        return false;
    value = 0;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        value = value * 10 + (c.unicode() - '0');
    }
    if (negative)
        value = -value;
    return true;
}

// The usual part of an answer line, one digit per item with a blank in
// between, read in one pass: reading each piece on its own was most of
// loading a case. False, with nothing stored, for any other part, which
// then takes the general reading.
bool ReadPlainAnswers(QStringView part, int items, std::int8_t* answers)
{
    std::array<std::int8_t, MaxItems> digits;
    if (items <= 0 || items > MaxItems || part.size() != 2 * qsizetype(items) - 1)
        return false;
    for (int i = 0; i < items; ++i) {
        const unsigned digit = part[2 * i].unicode() - unsigned(u'0');
        if (digit > 9 || (i > 0 && part[2 * i - 1] != QLatin1Char(' ')))
            return false;
        digits[i] = std::int8_t(digit);
    }
    std::copy_n(digits.begin(), items, answers);
    return true;
}

// The usual answer line, "$<situation> §" and then the plain part of each
// dimension ended by "§" (the last one by "§" or the end of the line), read
// without splitting the line. False for any other line, which then takes the
// general reading; the parts stored by then are stored alike by that reading.
bool ReadPlainAnswerLine(QStringView line, int dimensions, int items, tpAnswers::value_type& answers)
{
    constexpr qsizetype LongestMarker = 5;  // a longer one is the older layout
    qsizetype start = line.indexOf(FieldSeparator) + 1;
    if (start == 0 || start > LongestMarker + 1 || items <= 0)
        return false;
    const qsizetype width = 2 * qsizetype(items) - 1;
    for (int d = 1; d <= dimensions; ++d) {
        const qsizetype end = start + width;
        const bool ended = end < line.size() ? line[end] == FieldSeparator : end == line.size() && d == dimensions;
        if (!ended || !ReadPlainAnswers(line.sliced(start, width), items, &answers[d][1]))
            return false;
        start = end + 1;
    }
    return true;
}

bool ParseAnswer(QStringView piece, std::int8_t& answer, QString& failure)
{
    int value = 0;
    bool ok = ParseShortNumber(piece, value);
    if (!ok)
        value = piece.toInt(&ok);
    if (!ok) {
        failure = QStringLiteral("'%1' ist kein gültiger Integerwert").arg(piece);
        return false;
    }
    if (std::abs(value) > std::numeric_limits<std::int8_t>::max()) {
        failure = QStringLiteral("'%1' ist kein gültiger Antwortwert").arg(piece);
        return false;
    }
    answer = std::int8_t(value);
    return true;
}

}  // namespace

// --- header ---------------------------------------------------------------------

tpPersData TDataClass::ParseCaseHeader(const QString& fileName, const QString& headerLine, TErrorListClass& errors)
{
    QStringList parts;
    if (SplitText(headerLine, FieldSeparator, parts) != HeaderParts - 1)
        return UnusableHeader(fileName);

    tpPersData record;
    record.FileName = fileName;
    record.Gender = GenderOf(fileName);
    record.SourceFileName = parts[2];
    const QStringList names = parts[3].split(QLatin1Char(','));
    record.LastName = names[0];
    record.FirstName = names.size() > 1 ? names[1].trimmed() : QString();
    try {
        bool birthOk = false;
        bool interviewOk = false;
        record.DoB = ParseHeaderDate(parts[4], birthOk);
        record.DoI = ParseHeaderDate(parts[5], interviewOk);
        record.HeaderState = (birthOk ? 0 : 2) + (interviewOk ? 0 : 1);
    } catch (const EMerlaError& error) {
        AddError(errors, fileName, QStringLiteral("Dateikopf lesen: ") + error.Message());
    }
    return record;
}

tpPersData TDataClass::ReadCaseHeader(const QString& path, TErrorListClass& errors) const
{
    const QString fileName = QFileInfo(path).fileName();
    try {
        return ParseCaseHeader(fileName, ReadFirstLine(path), errors);
    } catch (const EMerlaError& error) {
        AddError(errors, fileName, QStringLiteral("Dateikopf lesen: ") + error.Message());
        return UnusableHeader(fileName);
    }
}

tpPersData TDataClass::ReadCaseHeaderFromBytes(const QString& fileName, const QByteArray& bytes, TErrorListClass& errors)
{
    const qsizetype lineFeed = bytes.indexOf('\n');
    return ParseCaseHeader(fileName, HeaderLineText(lineFeed < 0 ? bytes : bytes.left(lineFeed + 1)), errors);
}

QString TDataClass::BuildHeaderText() const
{
    const tpPersData& p = PersData;
    QString name = p.LastName;
    if (!p.FirstName.isEmpty())
        name += QStringLiteral(", ") + p.FirstName;
    const QString separator(FieldSeparator);
    const QString header = separator + QStringLiteral("1") + separator + p.SourceFileName + separator + name + separator
                           + FormatDate(DaysToDate(p.DoB)) + separator + FormatDate(DaysToDate(p.DoI)) + separator;

    const long long days = RoundHalfEven((long double)p.DoI - p.DoB);
    const QString age = QStringLiteral("Alter:  %1; %2").arg(days / 365).arg(days % 365 / 30);
    return header + QStringLiteral("\r\n") + age + QStringLiteral("\r\n");
}

// --- answers ----------------------------------------------------------------------

QStringList TDataClass::AnswerLines() const { return AnswerLines(Answers); }

QStringList TDataClass::AnswerLines(const tpAnswers& answers) const
{
    QStringList lines;
    for (int s = 1; s <= SituationCount; ++s) {
        QString line = QStringLiteral("$%1 ").arg(s);
        for (int d = 1; d <= CurrentDimensionCount; ++d) {
            QStringList pieces;
            for (int i = 1; i <= CurrentItemCount; ++i)
                pieces.append(QString::number(std::abs(int(answers[s][d][i]))));
            line += FieldSeparator + pieces.join(QLatin1Char(' '));
        }
        lines.append(line + FieldSeparator);
    }
    return lines;
}

QStringList TDataClass::LoadFile(const QString& name, TErrorListClass& errors)
{
    const QString path = DataDirectory + name;
    QFile file(path);
    try {
        // Read in one go: the device's own buffer would only be one more copy.
        OpenForReading(file, QIODevice::Unbuffered);
    } catch (const EMerlaError& failure) {
        // Both the header and the answers are missing, as two separate reads
        // of the file would report.
        PersData = UnusableHeader(name);
        AddError(errors, name, QStringLiteral("Dateikopf lesen: ") + failure.Message());
        AddError(errors, name, QStringLiteral("Funktion LoadFile: ") + failure.Message());
        return QStringList();
    }
    SplitLinesInto(file.readAll(), Lines);
    ReadAnswerFile(name, Lines, errors);
    return Lines;
}

void TDataClass::ReadAnswerFile(const QString& name, const QStringList& lines, TErrorListClass& errors)
{
    PersData = ParseCaseHeader(name, lines.value(0), errors);
    for (int s = 1; s <= SituationCount; ++s) {
        const int lineIndex = LinesBeforeAnswers + s - 1;
        if (lineIndex >= lines.size()) {
            AddError(errors, name,
                     QStringLiteral("Funktion LoadFile: Die Antwortzeile der Situation %1 fehlt.").arg(s));
            return;
        }
        if (!ReadSituationLine(name, s, lines[lineIndex], errors))
            return;
    }
    ApplySignConvention();
}

bool TDataClass::ReadSituationLine(const QString& name, int s, const QString& line, TErrorListClass& errors)
{
    if (ReadPlainAnswerLine(line, CurrentDimensionCount, CurrentItemCount, Answers[s]))
        return true;
    // Views into the line: a case has hundreds of answers, and the filter of
    // the catalogue reads thousands of cases.
    TViews parts;
    SplitView(line, FieldSeparator, parts);
    // The older layout has no separator after the situation marker; its
    // first dimension is the tail of part 0.
    if (parts[0].size() > 5)
        parts.insert(1, parts[0].right(2 * CurrentItemCount - 1));
    for (int d = 1; d <= CurrentDimensionCount; ++d) {
        if (d >= parts.size()) {
            AddError(errors, name,
                     QStringLiteral("Funktion LoadFile: In der Antwortzeile der Situation %1 fehlt die Dimension %2.")
                         .arg(s)
                         .arg(d));
            return false;
        }
        TPieceReader pieces(parts[d]);
        for (int i = 1; i <= CurrentItemCount; ++i) {
            QString failure;
            QStringView piece;
            if (!pieces.Next(piece))
                failure = QStringLiteral("kein Wert vorhanden");
            else if (ParseAnswer(piece, Answers[s][d][i], failure))
                continue;
            AddError(errors, name, QString::asprintf("Item in Sit %d, Dim %d, Item %d : ", s, d, i) + failure);
        }
    }
    return true;
}

// --- loading a case -------------------------------------------------------------

void TDataClass::LoadCase(const QString& name, TErrorListClass* errors)
{
    TErrorListClass ownErrors;
    TErrorListClass& list = errors ? *errors : ownErrors;
    RunCaseLoad(name, list, [&] { return LoadFile(name, list); });
    if (!errors)
        ReportErrors(ownErrors);
}

void TDataClass::LoadCaseFromLines(const QString& name, const QStringList& lines, TErrorListClass& errors)
{
    RunCaseLoad(name, errors, [&] {
        ReadAnswerFile(name, lines, errors);
        return lines;
    });
}

void TDataClass::LoadCaseFromBytes(const QString& name, const QByteArray& bytes, TErrorListClass& errors)
{
    LoadCaseFromLines(name, SplitLines(bytes), errors);
}

void TDataClass::RunCaseLoad(const QString& name, TErrorListClass& errors,
                             const std::function<QStringList()>& readAnswerFile)
{
    try {
        ClearCase();
        const QStringList lines = readAnswerFile();
        ReadBiographicalData(name, lines, errors);
        ReadQuestionnaires(name, lines, errors);
    } catch (const EMerlaError& error) {
        AddError(errors, name, QStringLiteral("Fehler beim Laden des Falles: ") + error.Message());
    }
}

void TDataClass::ReadQuestionnaires(const QString& name, const QStringList& lines, TErrorListClass& errors)
{
    // Blocks of the mode not in force are read as well, so that the next
    // SaveCase writes them back instead of dropping them; their problems are
    // not reported, as the mode in force does not use them.
    TErrorListClass unused;
    const bool freeSlots = Options.FreeSlotsEnabled;
    const TBlockHeaderLines headers(lines);
    const int taken = FreeCriteria().ReadCriteriaFromLines(lines, headers, name, freeSlots ? errors : unused);
    if (freeSlots && taken == 0)
        AddError(errors, name, QStringLiteral("Zusatzkriterien für diesen Fall noch nicht angegeben."));
    for (int kind = 1; kind < QuestionnaireKinds; ++kind)
        Questionnaires[kind]->ReadFromLines(lines, headers, name, freeSlots ? unused : errors);
}

// --- writing --------------------------------------------------------------------

QByteArray TDataClass::CaseFileBytes() const { return CaseFileBytes(Answers); }

QByteArray TDataClass::CaseFileBytes(const tpAnswers& answers) const
{
    QByteArray bytes = AnsiToOem(BuildHeaderText()) + JoinOemLines(AnswerLines(answers)) + CriteriaSectionBytes();
    for (const auto& table : Questionnaires)
        bytes += AnsiToOem(table->WriteText());
    return bytes;
}

void TDataClass::SaveCase() { SaveFileAtomically(CaseFilePath(), CaseFileBytes()); }

void TDataClass::SaveCaseAsStored() { SaveFileAtomically(CaseFilePath(), CaseFileBytes(AnswersAsStored())); }

void TDataClass::WriteAnswerFile()
{
    SaveFileAtomically(CaseFilePath(), AnsiToOem(BuildHeaderText()) + JoinOemLines(AnswerLines()));
}

void TDataClass::AppendText(const QString& text)
{
    const QString path = CaseFilePath();
    QFile file(path);
    OpenForReading(file);
    const QByteArray content = file.readAll();
    file.close();
    SaveFileAtomically(path, content + AnsiToOem(text));
}
