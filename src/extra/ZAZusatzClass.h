#pragma once

#include "extra/ZAClass.h"

// The free additional criteria: one value per criterion named in the settings.
class TZAZusatzClass : public TZAClass {
public:
    explicit TZAZusatzClass(const TOptionsClass& options);

    // Takes the number and names of the criteria from the settings and sizes
    // the table to them; texts of rows that remain are kept.
    void LoadCriteria(const TOptionsClass& options);
    // Like ReadFromLines, but a block ends after RowCount rows.
    int ReadCriteriaFromLines(const QStringList& lines, const QString& fileName, TErrorListClass& errors);
    int ReadCriteriaFromLines(const QStringList& lines, const TBlockHeaderLines& headers, const QString& fileName,
                              TErrorListClass& errors);
    int ReadCriteriaFromFile(const QString& path, TErrorListClass& errors);
};
