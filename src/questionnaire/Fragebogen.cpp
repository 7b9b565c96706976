#include "questionnaire/Fragebogen.h"

#include "case/DataClass.h"

TFragebogen::TFragebogen(TDataClass& data)
    : SituationCount(data.GetSituationCount()), DimensionCount(data.GetDimensionCount()),
      ItemCount(data.GetItemCount()), SituationTexts(data.SituationTexts), ItemTexts(data.ItemTexts), Data(data)
{
    Reset();
}

void TFragebogen::Reset()
{
    AtEnd = false;
    AtStart = true;
    Situation = 1;
    Dimension = 1;
    Item = 0;
    BackCount = 0;
    MoveNext();
}

tpQuestion TFragebogen::GetQuestion() const
{
    tpQuestion question;
    question.SituationText = SituationTexts[Situation];
    question.ItemText = ItemTexts[Dimension][Item];
    question.AtStart = AtStart;
    question.AtEnd = AtEnd;
    question.Answer = Data.Answers[Situation][Dimension][Item];
    return question;
}

void TFragebogen::SetAnswer(std::uint8_t code) { Data.Answers[Situation][Dimension][Item] = std::int8_t(code); }

void TFragebogen::MoveNext()
{
    if (BackCount > 0) {
        StepForward();
        --BackCount;
        return;
    }
    while (!CurrentIsUnanswered() && !AtEnd)
        StepForward();
}

void TFragebogen::MoveBack()
{
    AtEnd = false;
    if (Item > 1) {
        --Item;
    } else if (Dimension > 1) {
        --Dimension;
        Item = ItemCount;
    } else if (Situation > 1) {
        --Situation;
        Dimension = DimensionCount;
        Item = ItemCount;
    } else {
        AtStart = true;
        return;
    }
    ++BackCount;
}

void TFragebogen::Finish()
{
    Data.ApplySignConvention();
    Data.SaveCase();
}

tpQuestion TFragebogen::Answer(std::uint8_t code)
{
    const TPosition before = Position();
    const std::int8_t previous = Data.Answers[Situation][Dimension][Item];
    SetAnswer(code);
    MoveNext();
    try {
        if (AtEnd)
            Finish();
        else
            SaveProgress();
    } catch (...) {
        RestorePosition(before);
        Data.Answers[Situation][Dimension][Item] = previous;
        throw;
    }
    return GetQuestion();
}

TFragebogen::TPosition TFragebogen::Position() const
{
    return {Situation, Dimension, Item, BackCount, AtStart, AtEnd};
}

void TFragebogen::RestorePosition(const TPosition& position)
{
    Situation = position.Situation;
    Dimension = position.Dimension;
    Item = position.Item;
    BackCount = position.BackCount;
    AtStart = position.AtStart;
    AtEnd = position.AtEnd;
}

void TFragebogen::SaveProgress() { Data.SaveCaseAsStored(); }

void TFragebogen::StepForward()
{
    AtStart = false;
    if (Item < ItemCount) {
        ++Item;
    } else if (Dimension < DimensionCount) {
        ++Dimension;
        Item = 1;
    } else if (Situation < SituationCount) {
        ++Situation;
        Dimension = 1;
        Item = 1;
    } else {
        AtEnd = true;
    }
}

bool TFragebogen::CurrentIsUnanswered() const
{
    // The virtual start position holds no answer of its own; the cell the
    // array keeps there is unused and must not stop the run.
    if (Item == 0)
        return false;
    return Data.Answers[Situation][Dimension][Item] >= NotAnswered;
}
