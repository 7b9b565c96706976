#pragma once

// Comparison files are prepared outside the program and only read: result
// files ("§2§": means ".mea", standard deviations ".dev", reliabilities
// ".cor") and KLA difficulty files ("§4§", ".kla").

#include "settings/defs.h"

#include <QString>

#include <array>

// Difficulties [slot 0..6][dimension 1..17][item 1..20]: slot 0 holds the
// first value of an item line, slot s the difficulty in situation s.
using tpKlaDifficulties = std::array<std::array<std::array<float, MaxItems + 1>, MaxDimensions + 1>, MaxSituations + 1>;

// The same path with its extension replaced (or added), e.g. the ".dev"
// file of standard deviations beside a ".mea" file of means.
QString CompanionPath(const QString& path, const QString& extension);

// Whether a comparison path names a case file (".itm", any letter case)
// rather than a result file.
bool IsCaseFile(const QString& path);
