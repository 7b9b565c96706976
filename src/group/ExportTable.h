#pragma once

// The export of a data directory for statistics programs: a wide table with
// one row per case, or a long table with one row per case, situation and
// dimension. Names, birth date and free texts only when asked for: an export
// leaves the clinic more often than a case file does. Missing values are
// empty cells, never the missing mark or the code 9.

#include "group/CaseValues.h"
#include "group/CsvWriter.h"
#include "group/GroupCases.h"

#include <QStringList>

// The column group of ipsative dimension sums (wide table only).
enum class TIpsativeColumns { None, Deviations, Standardised };

struct TExportChoices {
    bool Long = false;
    bool WithNames = false;
    TCsvDialect Dialect = TCsvDialect::Standard;
    TIpsativeColumns Ipsative = TIpsativeColumns::None;
};

class TExportTable {
public:
    TExportTable(const TOptionsClass& options, const TExportChoices& choices);

    // The column names of the table.
    QStringList Columns() const;
    // Writes the heading row.
    void WriteHeader(TCsvWriter& out) const;
    // Writes the row(s) of one loaded and scored case.
    void WriteCase(const TDataClass& data, TCsvWriter& out) const;

    // Column codes of the situations ("A".."F") and dimensions (the short
    // labels of the settings, made safe as names; "D<n>" where a label is
    // empty or repeated).
    static QStringList SituationCodes(const TOptionsClass& options);
    static QStringList DimensionCodes(const TOptionsClass& options);
    // The code of a questionnaire kind in column names.
    static QString KindCode(int kind);
    // The column of biographical criterion n: "K01".
    static QString CriterionCode(int n);

private:
    const TOptionsClass& Options;
    TExportChoices Choices;
    QStringList Situations;
    QStringList Dimensions;
    QList<int> Kinds;
    // The situation and dimension cells of each row of the long table, as
    // written, by (situation - 1) * dimensions + dimension - 1; they repeat
    // for every case, so they are encoded once.
    QList<QByteArray> CodeCells;

    void WriteValue(float value, TCsvWriter& out) const;
    // The case's own columns; missing is its number of unanswered items.
    void WriteCaseHead(const TDataClass& data, int missing, TCsvWriter& out) const;
    void WriteWide(const TDataClass& data, TCsvWriter& out) const;
    void WriteIpsative(const tpResultMatrix& scores, const TSpoiledCells& spoiled, TCsvWriter& out) const;
    void WriteLong(const TDataClass& data, TCsvWriter& out) const;
};

// The whole export: every selected case read, the table built in memory.
struct TExportResult {
    QByteArray Bytes;
    int Cases = 0;
    int Rows = 0;
};
TExportResult BuildExport(TOptionsClass& options, TGroupRun& run, const TExportChoices& choices);
