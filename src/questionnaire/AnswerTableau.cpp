#include "questionnaire/AnswerTableau.h"

#include "case/DataClass.h"

namespace {

constexpr TColor LightGrey = RgbColor(232, 232, 232);
constexpr TColor Yellow = RgbColor(255, 255, 0);
constexpr TColor White = RgbColor(255, 255, 255);

// One character per item column: a blank, the two-letter label, blanks.
QString HeaderCharacters(const QString& shortLabel, int itemCount)
{
    return (QLatin1Char(' ') + shortLabel.left(2)).leftJustified(itemCount, QLatin1Char(' '), true);
}

}  // namespace

tpReportGrid AnswerGridTexts(const TDataClass& data, bool withAnswers)
{
    const int situations = data.GetSituationCount();
    const int dimensions = data.GetDimensionCount();
    const int items = data.GetItemCount();

    tpReportGrid grid;
    QStringList header{QString()};
    for (int d = 1; d <= dimensions; ++d) {
        const QString characters = HeaderCharacters(data.DimensionShorts[d], items);
        for (int i = 0; i < items; ++i)
            header << QString(characters.at(i));
    }
    grid << header;
    for (int s = 1; s <= situations; ++s) {
        QStringList row{data.SituationLetters[s]};
        for (int d = 1; d <= dimensions; ++d)
            for (int i = 1; i <= items; ++i)
                row << (withAnswers ? QString::number(int(data.Answers[s][d][i])) : QStringLiteral("-"));
        grid << row;
    }
    return grid;
}

TColor AnswerCellColor(int column, int row, int itemCount)
{
    if (column == 0)
        return LightGrey;
    if ((column - 1) % (2 * itemCount) > itemCount - 1)
        return Yellow;
    return row == 0 ? LightGrey : White;
}
