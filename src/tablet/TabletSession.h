#pragma once

// The questionnaire run of a second device, without the network: the item
// the device shows, its answers, stepping back, pausing and ending. Every
// answer goes through the questionnaire run the dialog uses, so it is saved
// and signed exactly as there; the case stays locked against other programs
// for as long as the session lasts.

#include "case/CaseLock.h"
#include "questionnaire/Fragebogen.h"

#include <QString>

#include <memory>

class TDataClass;

enum class TTabletState {
    Running,   // the device shows the current item
    Paused,    // the item is hidden until the examiner continues
    Finished,  // every item is answered
    Ended,     // stopped before the end; what was answered is saved
};

// What the device shows for the current item. It carries nothing of the
// case but the questionnaire's own texts.
struct TTabletItem {
    QString Id;  // "situation-dimension-item", what an answer names
    QString SituationText;
    QString ItemText;
    int Marked = -1;  // the stored answer 0..3 the page marks, -1 for none
    bool AtStart = false;
};

struct TTabletProgress {
    int Answered = 0;
    int Total = 0;
    int Situation = 0;  // the current situation, 1-based
    int SituationCount = 0;
};

// Why an answer was not taken; nothing is written then.
enum class TAnswerOutcome { Saved, WrongItem, WrongValue, NotRunning };

class TTabletSession {
public:
    // Locks the case (EMerlaError naming who holds it otherwise) and opens
    // the run at the first unanswered item.
    explicit TTabletSession(TDataClass& data);
    // Ends a session that is still open, which saves it.
    ~TTabletSession();
    TTabletSession(const TTabletSession&) = delete;
    TTabletSession& operator=(const TTabletSession&) = delete;

    TTabletState State() const { return CurrentState; }
    bool IsOver() const { return CurrentState == TTabletState::Finished || CurrentState == TTabletState::Ended; }
    TTabletItem Current() const;
    TTabletProgress Progress() const;

    // Takes value 0..3 for the item itemId names, which must be the current
    // one: an answer meant for another item (a page that was behind, a
    // second tap) must never land on this one. Saved before it returns;
    // a failed save raises EMerlaError and the item stays open.
    TAnswerOutcome Answer(const QString& itemId, int value);
    // One item back, as "Zurück" does; false when not running.
    bool Back();
    // Back to the first unanswered item, where a page loaded afresh goes on
    // (the steps back of the page before are forgotten).
    void ToFirstUnanswered();
    void Pause();
    void Resume();
    // Saves what was answered, as "Abbrechen" does, and gives the case free.
    void End();

private:
    TDataClass& Data;
    TCaseLock Lock;
    std::unique_ptr<TFragebogen> Run;
    TTabletState CurrentState = TTabletState::Running;

    void Close(TTabletState state);
};
