#include "tablet/TabletSession.h"

#include "case/DataClass.h"
#include "evaluation/ResultMatrix.h"

TTabletSession::TTabletSession(TDataClass& data) : Data(data)
{
    Lock.Acquire(Data.CaseFilePath());
    Run = std::make_unique<TFragebogen>(Data);
    // A case with nothing left to answer runs to its end at once, as in the
    // dialog; the device then offers its last item to overwrite.
}

TTabletSession::~TTabletSession()
{
    try {
        End();
    } catch (...) {
        // Nothing to tell at this point; the failed save was reported while
        // the session still had a window or a device to tell it to.
    }
}

TTabletItem TTabletSession::Current() const
{
    const tpQuestion question = Run->GetQuestion();
    TTabletItem item;
    item.Id = QStringLiteral("%1-%2-%3").arg(Run->Situation).arg(Run->Dimension).arg(Run->Item);
    item.SituationText = question.SituationText;
    item.ItemText = question.ItemText;
    item.Marked = question.Answer >= 0 && question.Answer <= 3 ? question.Answer : -1;
    item.AtStart = question.AtStart;
    return item;
}

TTabletProgress TTabletSession::Progress() const
{
    TTabletProgress progress;
    progress.SituationCount = Run->SituationCount;
    progress.Situation = Run->Situation;
    for (int s = 1; s <= Run->SituationCount; ++s)
        for (int d = 1; d <= Run->DimensionCount; ++d)
            for (int i = 1; i <= Run->ItemCount; ++i) {
                ++progress.Total;
                if (Data.Answers[s][d][i] < NotAnswered)
                    ++progress.Answered;
            }
    return progress;
}

TAnswerOutcome TTabletSession::Answer(const QString& itemId, int value)
{
    if (CurrentState != TTabletState::Running)
        return TAnswerOutcome::NotRunning;
    if (value < 0 || value > 3)
        return TAnswerOutcome::WrongValue;
    if (itemId != Current().Id)
        return TAnswerOutcome::WrongItem;
    if (Run->Answer(std::uint8_t(value)).AtEnd)
        Close(TTabletState::Finished);
    return TAnswerOutcome::Saved;
}

bool TTabletSession::Back()
{
    if (CurrentState != TTabletState::Running)
        return false;
    Run->MoveBack();
    return true;
}

void TTabletSession::ToFirstUnanswered()
{
    if (CurrentState == TTabletState::Running)
        Run->Reset();
}

void TTabletSession::Pause()
{
    if (CurrentState == TTabletState::Running)
        CurrentState = TTabletState::Paused;
}

void TTabletSession::Resume()
{
    if (CurrentState == TTabletState::Paused)
        CurrentState = TTabletState::Running;
}

void TTabletSession::End()
{
    if (IsOver())
        return;
    Run->Finish();
    Close(TTabletState::Ended);
}

void TTabletSession::Close(TTabletState state)
{
    CurrentState = state;
    Lock.Release();
}
