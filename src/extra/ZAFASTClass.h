#pragma once

#include "extra/ZAClass.h"

#include <array>

// The family-system test: three representations of 14 measures each, shown
// one after the other; the last three measures (flexibilities) are computed
// and exist for representations 2 and 3 only.
class TZAFASTClass : public TZAClass {
public:
    explicit TZAFASTClass(const TOptionsClass& options);

    static constexpr int MeasureCount = 14;
    static constexpr int EnteredMeasures = 11;
    static constexpr int RepresentationCount = 3;

    int CurrentRepresentation = 1;
    int ViewOffset = 0;
    std::array<QString, RepresentationCount> RepresentationNames;

    bool ComputeDependent(int row, int col, tpComputedItems& items, const QString& text) override;
    bool IsEditable(int row, int col) const override;
    void ResetView() override;
    bool NextView() override;
    QString WriteText() const override;
    void CopyFrom(const TZAClass& source) override;
    // Rows are read by a layout of their own.
    bool ReadsCommonBlocks() const override { return false; }

protected:
    int StoredRow(int row) const override;
    bool ParseRow(QStringView line, TRowFields& fields) const override;
    bool AcceptsRow(const TRowFields& fields) const override;
    void StoreRow(const TRowFields& fields) override;
    void FinishReading() override;
};
