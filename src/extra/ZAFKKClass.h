#pragma once

#include "extra/ZAClass.h"

// The FKK: four primary scales and three scales whose raw values are sums and
// a difference of them.
class TZAFKKClass : public TZAClass {
public:
    explicit TZAFKKClass(const TOptionsClass& options);

    bool ComputeDependent(int row, int col, tpComputedItems& items, const QString& text) override;
    bool IsEditable(int row, int col) const override;
};
