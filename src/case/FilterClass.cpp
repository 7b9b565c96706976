#include "case/FilterClass.h"

#include "case/DataClass.h"
#include "extra/ZAClass.h"
#include "extra/ZAZusatzClass.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

constexpr int QuestionnaireSelectionSize = QuestionnaireKinds;  // "Alle" and the kinds 1..7

bool LacksCriteria(const TDataClass& record, const std::array<bool, TFilterClass::SelectableCriteria + 1>& selection)
{
    for (int n = 1; n <= TFilterClass::SelectableCriteria; ++n)
        if (selection[n] && !record.CriterionPresent[n])
            return true;
    return false;
}

bool LacksFreeSlots(const TDataClass& record, const std::vector<bool>& selection)
{
    TZAZusatzClass& slots = record.FreeCriteria();
    slots.Validate();
    // The selection was sized by the settings, the table by the same settings;
    // should they ever differ, slots beyond the table are not looked at.
    const int last = std::min<int>(int(selection.size()) - 1, int(slots.Values.size()));
    for (int k = 1; k <= last; ++k)
        if (selection[k] && !slots.Values[k - 1].empty() && slots.Values[k - 1][0] == record.MissingMark)
            return true;
    return false;
}

bool LacksQuestionnaires(const TDataClass& record, const std::vector<bool>& selection)
{
    const int last = std::min<int>(int(selection.size()), QuestionnaireKinds) - 1;
    for (int kind = 1; kind <= last; ++kind)
        if (selection[kind] && !record.Questionnaire(kind).IsValid())
            return true;
    return false;
}

}  // namespace

TFilterClass::TFilterClass(TOptionsClass& options) : Options(options) { AdjustToOptions(); }

void TFilterClass::AdjustToOptions()
{
    FreeSlotMode = Options.FreeSlotsEnabled;
    const int size = FreeSlotMode ? std::clamp(Options.FreeSlotCount, 0, MaxFreeSlots) + 1 : QuestionnaireSelectionSize;
    QuestionnaireSelection.assign(std::size_t(size), false);
}

void TFilterClass::Assign(const TFilterClass& source)
{
    Active = source.Active;
    Pattern = source.Pattern;
    CheckAnswers = source.CheckAnswers;
    CheckCriteria = source.CheckCriteria;
    CheckQuestionnaires = source.CheckQuestionnaires;
    FreeSlotMode = source.FreeSlotMode;
    CriteriaSelection = source.CriteriaSelection;
    QuestionnaireSelection = source.QuestionnaireSelection;
}

bool TFilterClass::Matches(const QString& path, TErrorListClass& errors, tpPersData* loadedHeader) const
{
    if (!Active || !(CheckAnswers || CheckCriteria || CheckQuestionnaires))
        return true;

    const QFileInfo file(path);
    TDataClass record(Options);
    record.DataDirectory = WithSeparator(QDir::toNativeSeparators(file.path()));
    record.LoadCase(file.fileName(), &errors);
    if (loadedHeader)
        *loadedHeader = record.PersData;

    const auto lacksQuestionnaires = [&] {
        return FreeSlotMode ? LacksFreeSlots(record, QuestionnaireSelection)
                            : LacksQuestionnaires(record, QuestionnaireSelection);
    };
    return (CheckAnswers && !record.AnswersComplete()) || (CheckCriteria && LacksCriteria(record, CriteriaSelection))
           || (CheckQuestionnaires && lacksQuestionnaires());
}
