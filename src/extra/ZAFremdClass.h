#pragma once

#include "extra/ZAClass.h"

// The external personality rating with its IPDE screening value, which is the
// raw value divided by a fixed divisor per scale.
class TZAFremdClass : public TZAClass {
public:
    explicit TZAFremdClass(const TOptionsClass& options);

    bool ComputeDependent(int row, int col, tpComputedItems& items, const QString& text) override;
    bool IsEditable(int row, int col) const override;
    QString WriteText() const override;
    // Stores and returns the screening text of a row; a raw text that is not
    // a whole number gives (and stores) the empty text.
    QString ComputeScreening(int row);
    // Rows are read by a layout of their own.
    bool ReadsCommonBlocks() const override { return false; }

protected:
    bool ParseRow(QStringView line, TRowFields& fields) const override;
    bool AcceptsRow(const TRowFields& fields) const override;
    void StoreRow(const TRowFields& fields) override;
    void FinishReading() override;
};
