#pragma once

#include "cli/CliShared.h"

// "analyse items|correlations|compare|anova|effect|ipsative": the group
// analyses over the selected cases, as one document.
TJson AnalyseCommand(const TArguments& arguments);
