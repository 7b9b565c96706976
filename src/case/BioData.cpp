// The biographical record: the criterion names of the case, the "$$"
// criterion lines of case files and legacy personal-data files, and handing
// criteria on to the other records of a person.

#include "case/DataClass.h"
#include "case/CriterionTable.h"
#include "case/PersDatIndex.h"

#include <QFileInfo>

namespace {

constexpr int PersDatHeaderLines = 3;

// The heading of the biographical section. Its umlaut has always been
// stored as a double quote, so the bytes are plain ASCII: identical in every
// code page and never converted.
const QByteArray CriteriaHeading = QByteArrayLiteral("Pers\"nliche Angaben:\r\n");

bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// A criterion line: "$$", a number of one or two digits, a blank and a text
// of digits and points, of which the run is taken; anything may follow. By
// hand, as a pattern match per line was a tenth of loading a case.
bool ParseCriterionLine(QStringView line, int& number, QStringView& text)
{
    if (line.size() < 2 || line[0] != QLatin1Char('$') || line[1] != QLatin1Char('$'))
        return false;
    qsizetype pos = 2;
    number = 0;
    while (pos < line.size() && pos < 4 && IsDigit(line[pos]))
        number = number * 10 + (line[pos++].unicode() - u'0');
    if (pos == 2 || pos >= line.size() || line[pos] != QLatin1Char(' '))
        return false;
    const qsizetype start = ++pos;
    while (pos < line.size() && (IsDigit(line[pos]) || line[pos] == QLatin1Char('.')))
        ++pos;
    text = line.sliced(start, pos - start);
    return !text.isEmpty();
}

QString CriterionLine(int number, const QString& value) { return QStringLiteral("$$%1 %2").arg(number).arg(value); }

}  // namespace

void TDataClass::FillCriterionTables()
{
    for (const TBioCriterion& criterion : BioCriteria()) {
        CriterionNames[criterion.Number] = criterion.NameFor(Criminal);
        CriterionShortNames[criterion.Number] = criterion.ShortName;
        CriterionInUse[criterion.Number] = criterion.InUse;
    }
}

bool TDataClass::ReadCriteria(const QString& name, TErrorListClass& errors)
{
    QStringList lines;
    try {
        lines = ReadOemLines(DataDirectory + name);
    } catch (const EMerlaError& error) {
        // Nothing was read, so the line read last is empty.
        AddError(errors, name, error.Message() + QStringLiteral("in Zeile "));
        return false;
    }
    return ReadCriteriaFromLines(lines);
}

bool TDataClass::ReadCriteriaFromLines(const QStringList& lines)
{
    bool found = false;
    for (qsizetype index = PersDatHeaderLines; index < lines.size(); ++index) {
        int n = 0;
        QStringView text;
        if (!ParseCriterionLine(lines[index], n, text) || n < 1 || n > MaxCriteria)
            continue;
        CopyIntoText(CriterionTexts[n], text.left(CriterionTextLength));
        CriterionPresent[n] = true;
        found = true;
    }
    return found;
}

QByteArray TDataClass::CriteriaSectionBytes() const
{
    QStringList lines;
    for (int n = 1; n <= StoredCriteria; ++n)
        if (CriterionPresent[n])
            lines.append(CriterionLine(n, CriterionTexts[n]));
    return CriteriaHeading + JoinOemLines(lines);
}

void TDataClass::AppendCriteriaSection() { AppendText(OemToAnsi(CriteriaSectionBytes())); }

void TDataClass::CopyCriteriaFrom(const TDataClass& source)
{
    CriterionTexts = source.CriterionTexts;
    CriterionValues = source.CriterionValues;
    CriterionPresent = source.CriterionPresent;
}

QString TDataClass::FindLegacyPersDat(const QString& personKey) const
{
    // Data directories come from Windows, where the letter case of a name
    // does not matter. Within a listing or a group run the directory's
    // snapshot answers without a file-system call per case.
    const QString name = personKey + QStringLiteral("PERS.DAT");
    const TPersDatIndexScope* index = TPersDatIndexScope::Active(DataDirectory);
    if (index ? index->Contains(name) : QFileInfo::exists(DataDirectory + name))
        return name;
    // A name pattern in the key would match other persons' files.
    for (const QChar c : personKey)
        if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('[') || c == QLatin1Char(']'))
            return QString();
    return index ? index->Find(name) : ListFiles(DataDirectory, {name}).value(0);
}

void TDataClass::ReadBiographicalData(const QString& name, const QStringList& lines, TErrorListClass& errors)
{
    HasCriteria = false;
    CriteriaFromPersDat = false;
    QString legacy = FindLegacyPersDat(PersonKeyOf(name));
    if (legacy.isEmpty())
        legacy = FindLegacyPersDat(CaseNumberOf(name));
    if (!legacy.isEmpty()) {
        ReadCriteria(legacy, errors);
        CriteriaFromPersDat = true;
        HasCriteria = true;
    }
    // The case file's own lines come last and override the legacy file.
    if (ReadCriteriaFromLines(lines))
        HasCriteria = true;
    if (!HasCriteria)
        AddError(errors, name, QStringLiteral("Es fehlen die biografischen Angaben!"));
}

QStringList TDataClass::CopyBioDataToCases(const QString& prefix, bool countOnly)
{
    QStringList receivers;
    TDataClass record(Options);
    record.DataDirectory = DataDirectory;
    for (const QString& name : ListFiles(DataDirectory, {prefix + QStringLiteral("*.itm")})) {
        TErrorListClass ignored;
        record.LoadCase(name, &ignored);
        if (record.HasCriteria)
            continue;
        receivers.append(name);
        if (countOnly)
            continue;
        record.CopyCriteriaFrom(*this);
        record.SaveCase();
    }
    return receivers;
}
