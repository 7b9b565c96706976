#pragma once

#include "extra/ZAClass.h"

// The results of an intelligence test: raw value and IQ points.
class TZAIntelligenzClass : public TZAClass {
public:
    explicit TZAIntelligenzClass(const TOptionsClass& options);
};
