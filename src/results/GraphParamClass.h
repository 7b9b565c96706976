#pragma once

// The chart parameters: which view, which scale and which line of the result
// the chart shows. The results window keeps two of them (the parameters in
// force and those of the last accepted click) so a repeated click is refused.
class TGraphParamClass {
public:
    TGraphParamClass();

    bool ShowSituations = false;  // false: one bar per dimension, true: one per situation
    bool Relative = false;        // false: the format's fixed maximum, true: from the data
    int SelectedSituation = -1;   // matrix row 1..6, -1 for the sums over all situations
    int SelectedDimension = -1;   // matrix column 1..17, -1 for the sums over all dimensions

    void Reset();
    bool Equals(const TGraphParamClass& other) const;
    void Assign(const TGraphParamClass& other);
};
