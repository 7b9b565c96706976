#pragma once

#include "extra/ZAClass.h"

// The scale scores of the STAXI: raw value and stanine per scale.
class TZASTAXIClass : public TZAClass {
public:
    explicit TZASTAXIClass(const TOptionsClass& options);
};
