#include "results/GraphParamClass.h"

TGraphParamClass::TGraphParamClass() { Reset(); }

void TGraphParamClass::Reset()
{
    ShowSituations = false;
    Relative = false;
    SelectedSituation = -1;
    SelectedDimension = -1;
}

bool TGraphParamClass::Equals(const TGraphParamClass& other) const
{
    return ShowSituations == other.ShowSituations && Relative == other.Relative
           && SelectedSituation == other.SelectedSituation && SelectedDimension == other.SelectedDimension;
}

// Copying equal parameters changes nothing, so a plain copy serves both cases.
void TGraphParamClass::Assign(const TGraphParamClass& other) { *this = other; }
