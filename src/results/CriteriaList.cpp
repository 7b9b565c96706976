/*
 * Holds the fixed groups of external criteria together with their blocks in the result matrix.
 * After an evaluation, it offers those groups whose block holds data and that fit the free-slot
 * setting. FillCriteriaSelection gives each offered group its position in the selection list, and
 * KindOfListIndex maps a position back to a kind, so it depends on the last fill.
 */
#include "results/CriteriaList.h"

#include "results/ResultFormatClass.h"

namespace {

bool KindAllowed(int kind, bool freeSlotsEnabled)
{
    if (kind == BiographicalCriteriaKind)
        return true;
    // With free slots on, only the free criteria are offered besides the biographical ones; with
    // them off, every group but the free criteria is offered.
    return freeSlotsEnabled ? kind == FreeCriteriaKind : kind != FreeCriteriaKind;
}

}  // namespace

bool TCriteriaListItem::BlockHasData(const tpResultMatrix& matrix, float missingMark) const
{
    // Both bounds are inclusive, so the block for rows 7–8 and columns 1–17 covers 34 cells.
    for (int row = FirstRow; row <= LastRow; ++row)
        for (int column = FirstCol; column <= LastCol; ++column) {
            const float value = matrix[row][column];
            if (value != 0 && value != missingMark)
                return true;
        }
    return false;
}

TCriteriaList::TCriteriaList()
{
    const auto add = [this](int kind, const QString& caption, int firstRow, int lastRow, int firstCol, int lastCol) {
        List.push_back({std::int8_t(kind), -1, caption, firstRow, lastRow, firstCol, lastCol});
    };
    add(BiographicalCriteriaKind, QStringLiteral("Biographische Angaben"), 7, 8, 1, 17);
    // This block covers rows 9–17, the same rows as the questionnaire blocks below it.
    add(FreeCriteriaKind, QStringLiteral("Zusatzkritierien"), 9, 17, 0, 17);
    add(1, QStringLiteral("PSSI"), 9, 10, 1, 14);
    add(2, QStringLiteral("STAXI"), 11, 12, 1, 4);
    add(3, QStringLiteral("FKK"), 11, 12, 5, 11);
    add(4, QStringLiteral("Intelligenz"), 9, 10, 15, 16);
    add(5, QStringLiteral("Lügen"), 11, 12, 12, 13);
    add(6, QStringLiteral("IPDE"), 13, 13, 1, 9);
    add(7, QStringLiteral("FAST"), 15, 17, 1, 14);
}

void TCriteriaList::FillCriteriaSelection(QStringList& selection, const tpResultMatrix& matrix, bool freeSlotsEnabled,
                                          float missingMark)
{
    selection.clear();
    for (TCriteriaListItem& item : List) {
        // Every position is reset first, so a group left out keeps no position from an earlier
        // fill.
        item.ListIndex = -1;
        if (KindAllowed(item.Kind, freeSlotsEnabled) && item.BlockHasData(matrix, missingMark)) {
            item.ListIndex = std::int8_t(selection.size());
            selection.append(item.Caption);
        }
    }
}

int TCriteriaList::KindOfListIndex(int position) const
{
    // No selected entry (-1) is no group, not one of the groups left unlisted.
    int kind = 0;
    if (position < 0)
        return kind;
    // Positions are given out in sequence, so at most one item matches.
    for (const TCriteriaListItem& item : List)
        if (item.ListIndex == position)
            kind = item.Kind;
    return kind;
}
