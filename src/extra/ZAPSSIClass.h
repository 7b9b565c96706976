#pragma once

#include "extra/ZAClass.h"

// The scale scores of the PSSI: raw value and T-value per scale.
class TZAPSSIClass : public TZAClass {
public:
    explicit TZAPSSIClass(const TOptionsClass& options);
};
