#pragma once

#include "case/DataClass.h"

#include <array>
#include <vector>

// What the content checks of the catalogue filter ask of one case file, for
// any choice of checks: read once, a listing can keep it and decide again
// when the filter changes.
struct TCaseContent {
    // The header as reading the case found it.
    tpPersData Header;
    bool AnswersComplete = false;
    // [1..30], the criteria the filter can ask for.
    std::array<bool, TFilterClass::SelectableCriteria + 1> CriteriaPresent{};
    // [1..7]: the questionnaire of the kind passes its completeness check.
    std::array<bool, QuestionnaireKinds> QuestionnairesValid{};
    // Slot k at k - 1: the slot's value is the missing mark.
    std::vector<bool> FreeSlotsMissing;
    // The read problems of the case, as loading it reports them.
    TErrorListClass Errors;
};
