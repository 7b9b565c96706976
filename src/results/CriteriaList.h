#pragma once

// The groups of external criteria that the results window can offer: the
// biographical criteria, the free additional criteria and the seven additional
// questionnaires, each with the matrix block that holds its values.

#include "evaluation/ResultMatrix.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class TCriteriaListItem {
public:
    std::int8_t Kind = 0;
    std::int8_t ListIndex = -1;  // position in the selection list, -1 when not offered
    QString Caption;
    int FirstRow = 0;
    int LastRow = 0;
    int FirstCol = 0;
    int LastCol = 0;

    // Whether some cell of the block holds a value: neither 0 nor missingMark.
    bool BlockHasData(const tpResultMatrix& matrix, float missingMark) const;
};

class TCriteriaList {
public:
    // The nine groups in the order they are offered.
    TCriteriaList();

    const std::vector<TCriteriaListItem>& Items() const { return List; }

    // Renews the list positions after an evaluation: selection receives the
    // captions of the groups that have data and fit the setting (the free
    // criteria use the rows of the questionnaires, so only one of them is
    // offered).
    void FillCriteriaSelection(QStringList& selection, const tpResultMatrix& matrix, bool freeSlotsEnabled,
                               float missingMark);
    // The kind shown at a position of the selection list; 0 when none is there.
    int KindOfListIndex(int position) const;

private:
    std::vector<TCriteriaListItem> List;
};
