#pragma once

#include "settings/defs.h"

#include <QString>

#include <array>
#include <cstdint>

class TDataClass;

// The captions of the four answers, codes 0 to 3; "&" marks the key that
// chooses the answer in the dialog.
inline const std::array<QString, 4> AnswerCaptions = {
    QStringLiteral("&1: nicht oder nie"), QStringLiteral("&2: manchmal"), QStringLiteral("&3: oft"),
    QStringLiteral("&4: ja, immer")};

// What the questionnaire dialog shows for the current position of a run.
struct tpQuestion {
    QString SituationText;
    QString ItemText;
    bool AtStart = false;     // stepping back went nowhere: this is the first item
    bool AtEnd = false;       // the run went past the last item: the questionnaire is finished
    std::int32_t Answer = 0;  // the stored code, sign-extended
};

// One run through the questionnaire of the open case. It presents the items
// that are still unanswered, situation by situation, dimension by dimension,
// item by item, and lets the user step back to correct earlier answers. The
// answers are read and written in the case object itself; the counts and
// texts are copies taken when the run starts.
class TFragebogen {
public:
    // Copies the counts and texts of the case and moves to the first
    // unanswered item.
    explicit TFragebogen(TDataClass& data);

    const int SituationCount;
    const int DimensionCount;
    const int ItemCount;
    int Situation = 1;
    int Dimension = 1;
    int Item = 0;  // 0 only at the virtual position before the first item
    // Steps gone back and not yet walked forward again; while it is positive,
    // MoveNext revisits every item instead of skipping the answered ones.
    int BackCount = 0;
    bool AtStart = true;
    bool AtEnd = false;
    const std::array<QString, MaxSituations + 1> SituationTexts;  // [1..6]
    // [d][0] is the dimension's label, never shown by the run.
    const std::array<std::array<QString, MaxItems + 1>, MaxDimensions + 1> ItemTexts;

    // Back to the virtual start, then on to the first unanswered item.
    void Reset();
    tpQuestion GetQuestion() const;
    // Stores the code into the case's answer at the current position.
    void SetAnswer(std::uint8_t code);
    // On to the next unanswered item, or, after stepping back, exactly one
    // item on; sets AtEnd when it goes past the last item.
    void MoveNext();
    // One item back, over answered items too; at the first item it only sets
    // AtStart.
    void MoveBack();
    // Brings the answers into their stored sign convention and saves the
    // case file; EMerlaError when the file cannot be written.
    void Finish();
    // What an answer button does, for every way the questionnaire is run:
    // stores the code, moves on and saves the case file (Finish after the
    // last item, SaveProgress otherwise); returns the question now due. A
    // failed save puts the answer and the position back as they were and
    // raises the EMerlaError, so what was not written is not taken as given.
    tpQuestion Answer(std::uint8_t code);
    // Writes the case file as Finish would write it at this moment, so an
    // interrupted run loses nothing; the answers the run works on keep their
    // signs (a stored mark must still show when the user steps back).
    // EMerlaError when the file cannot be written.
    void SaveProgress();

private:
    TDataClass& Data;

    struct TPosition {
        int Situation, Dimension, Item, BackCount;
        bool AtStart, AtEnd;
    };

    void StepForward();
    TPosition Position() const;
    void RestorePosition(const TPosition& position);
    bool CurrentIsUnanswered() const;
};
