#include "group/CaseValues.h"

bool CriterionNumber(const TDataClass& data, int n, float& value)
{
    if (!data.CriterionPresent[n])
        return false;
    // Scoring has read them all when criterion 1 is present.
    if (data.CriterionPresent[1]) {
        value = data.CriterionValues[n];
        return value != data.MissingMark;
    }
    long double number = 0;
    if (!ParseDecimal(data.CriterionTexts[n], number))
        return false;
    value = float(number);
    return true;
}
