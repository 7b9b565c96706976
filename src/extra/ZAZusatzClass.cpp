/*
 * Holds the free additional criteria, one value per criterion, with rows named and counted from
 * the settings; reading uses the base class's block reader with the row count as the limit of a
 * block.
 */
#include "extra/ZAZusatzClass.h"

#include "settings/OptionsClass.h"
#include "settings/tools.h"

#include <algorithm>

TZAZusatzClass::TZAZusatzClass(const TOptionsClass& options) : TZAClass(options)
{
    Describe(0, QStringLiteral("Zusatzkriterien:"), QStringLiteral("Zusatzkriterien"), QStringLiteral("Z"), {},
             {QStringLiteral("Kriterium"), QStringLiteral("Wert")});
    LoadCriteria(options);
}

void TZAZusatzClass::LoadCriteria(const TOptionsClass& options)
{
    // A negative count gives an empty table; names are taken from slot 1 on, so slot 0 is not
    // used.
    const int count = std::clamp(options.FreeSlotCount, 0, MaxFreeSlots);
    RowNames.clear();
    for (int slot = 1; slot <= count; ++slot)
        RowNames.append(options.FreeSlotNames[slot]);
    SetRowCount(count);
    ResizeTables(RowCount, ColCount);
}

int TZAZusatzClass::ReadCriteriaFromLines(const QStringList& lines, const QString& fileName, TErrorListClass& errors)
{
    return ReadCriteriaFromLines(lines, TBlockHeaderLines(lines), fileName, errors);
}

int TZAZusatzClass::ReadCriteriaFromLines(const QStringList& lines, const TBlockHeaderLines& headers,
                                          const QString& fileName, TErrorListClass& errors)
{
    // A block ends after RowCount rows, so LoadCriteria must have sized the table before reading.
    return ReadBlocks(lines, headers, fileName, errors, RowCount);
}

int TZAZusatzClass::ReadCriteriaFromFile(const QString& path, TErrorListClass& errors)
{
    // The path also names the file in error messages.
    return ReadCriteriaFromLines(ReadOemLines(path), path, errors);
}
