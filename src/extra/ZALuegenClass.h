#pragma once

#include "extra/ZAClass.h"

// The lie scales: raw value and stanine or T-value.
class TZALuegenClass : public TZAClass {
public:
    explicit TZALuegenClass(const TOptionsClass& options);
};
