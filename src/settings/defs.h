#pragma once

// The built-in questionnaire and the rules of the default item characters.

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

constexpr int MaxSituations = 6;
constexpr int MaxDimensions = 17;
constexpr int MaxItems = 20;
constexpr int MaxFreeSlots = 512;

// Capacities of the texts; longer texts are cut to them.
constexpr int SituationTextLength = 150;
constexpr int ItemTextLength = 100;
constexpr int ShortLabelLength = 2;
constexpr int FreeSlotNameLength = 60;
constexpr int PathLength = 255;

// [1..17][1..20], index 0 unused; 1 = resource (R) item, 0 = deficit (D) item.
using tpItemCharacters = std::array<std::array<std::uint8_t, MaxItems + 1>, MaxDimensions + 1>;
// [1..17]: 0 = balanced (N), 1 = mostly deficit (D), 2 = mostly resource (R).
using tpDimensionBalance = std::array<std::uint8_t, MaxDimensions + 1>;

// The counts of the case model in force; 0 until the case object exists.
extern int CurrentDimensionCount;
extern int CurrentItemCount;

void SetDefaultCharacters(tpItemCharacters& characters);
void SetDimensionCharacter(tpItemCharacters& characters, int dimension, bool resource);
// The balance code of one dimension over its first itemCount items.
std::uint8_t DimensionBalanceCode(const tpItemCharacters& characters, int dimension, int itemCount);
void DimensionBalanceCodes(tpDimensionBalance& balance, const tpItemCharacters& characters);

// "A".."F" for situations 1..6.
QString SituationLetter(int situation);

// Built-in texts, 1-based.
QString DefaultSituationText(int situation);
QString DefaultSituationShort(int situation);
QString DefaultDimensionText(int dimension);
QString DefaultDimensionShort(int dimension);
bool DefaultDimensionIsResource(int dimension);
QString DefaultItemText(int dimension, int item);

// Names of the additional questionnaire kinds 1..7 (kind 0 has none).
const QStringList& QuestionnaireNames();
