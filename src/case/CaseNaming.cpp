/*
 * Builds case file names from case number, gender and record tag, and takes the tag back out of a
 * name. It also checks case numbers and whether a case file exists, moves the biographical
 * criteria between a case and a TBioRecord, parses typed dates and reorders catalogue rows.
 */
#include "case/CaseNaming.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

QString GenderLetter(int gender)
{
    if (gender == 1)
        return QStringLiteral("m");
    if (gender == 2)
        return QStringLiteral("w");
    return QString();
}

QString NormaliseRecordTag(const QString& tag)
{
    QString result = tag;
    // Trailing blanks go first so they do not turn into trailing underscores: "t 1 " becomes "t
    // 1", then "t_1".
    while (result.endsWith(QLatin1Char(' ')))
        result.chop(1);
    result.replace(QLatin1Char(' '), QLatin1Char('_'));
    return result.toLower();
}

QString ComposeCaseFileName(const QString& caseNumber, int gender, const QString& recordTag)
{
    return caseNumber.toLower() + GenderLetter(gender) + NormaliseRecordTag(recordTag) + QStringLiteral(".itm");
}

QString RecordTagOf(const QString& fileName, bool hasGenderLetter)
{
    const int start = hasGenderLetter ? 4 : 3;
    // Skips the three-character case number, the gender letter if present, and the four characters
    // of ".itm": "007wt_1.itm" has 11 characters, so start 4 and length 3 give "t_1".
    const int length = int(fileName.size()) - start - 4;
    return length > 0 ? fileName.mid(start, length) : QString();
}

bool IsValidCaseNumber(const QString& caseNumber)
{
    return caseNumber.size() == 3 && std::all_of(caseNumber.begin(), caseNumber.end(), [](QChar c) {
               return (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                      || (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('z'));
           });
}

bool CaseFileExists(const QString& directory, const QString& fileName)
{
    if (QFileInfo::exists(directory + fileName))
        return true;
    // A wildcard in the name would match other files.
    if (fileName.contains(QLatin1Char('*')) || fileName.contains(QLatin1Char('?'))
        || fileName.contains(QLatin1Char('[')))
        return false;
    // When the exact path is absent, the name is passed as the only pattern of a directory
    // listing.
    return !ListFiles(directory, {fileName}).isEmpty();
}

TBioRecord BioRecordOf(const TDataClass& data)
{
    return {data.CriterionTexts, data.CriterionValues, data.CriterionPresent};
}

void GiveBioRecord(TDataClass& data, const TBioRecord& record)
{
    data.CriterionTexts = record.Texts;
    data.CriterionValues = record.Values;
    data.CriterionPresent = record.Present;
    // HasCriteria follows Present: it is false when every entry is false.
    data.HasCriteria = std::any_of(record.Present.begin(), record.Present.end(), [](bool p) { return p; });
}

QDate ParseEnteredDate(const QString& text)
{
    const QDate date = StrictDate(text);
    if (!date.isValid())
        throw EMerlaError(QStringLiteral("'%1' ist kein gültiges Datum").arg(text));
    return date;
}

void SortCaseRows(TCaseListItems& rows, int column, int direction)
{
    const auto text = [column](const TCaseListItem& row) {
        return column == 0 ? row.Caption : row.SubItems.value(column - 1);
    };
    const bool dates = column == 3 || column == 4;
    // Every date is read first, so a row that is not a date stops the sort
    // before the list is touched.
    std::vector<double> days(std::size_t(rows.size()));
    if (dates)
        for (qsizetype i = 0; i < rows.size(); ++i)
            days[std::size_t(i)] = DateToDays(ParseEnteredDate(text(rows[i])));

    std::vector<qsizetype> order(std::size_t(rows.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        long long difference = 0;
        if (dates)
            difference = std::llround(days[std::size_t(a)] - days[std::size_t(b)]);
        else
            difference = text(rows[a]).localeAwareCompare(text(rows[b]));
        // Multiplying by -1 turns ascending into descending.
        return difference * direction < 0;
    });
    // The comparator reads rows and days by original index, so the rows are only moved once the
    // order is complete.
    TCaseListItems sorted;
    sorted.reserve(rows.size());
    for (const qsizetype i : order)
        sorted.append(rows[i]);
    rows = sorted;
}
