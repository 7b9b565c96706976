#pragma once

#include "settings/defs.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

// The settings: questionnaire layout, texts, item characters, scoring switches,
// free slots and the directories derived from the data directory. Persisted
// in the options file "optio.dll" of the data directory.
class TOptionsClass {
public:
    TOptionsClass();
    virtual ~TOptionsClass() = default;
    // Settings are copied with Assign, which takes the part in use, or with
    // CopyEverything; a copy through "=" would look the same at the call and
    // differ, so there is none.
    TOptionsClass(const TOptionsClass&) = delete;
    TOptionsClass(TOptionsClass&&) = default;

    QString DataDir;  // always ends with a separator
    QString ReportDir;
    QString AnonymDir;
    QString RewriteDir;

    std::int8_t CriteriaCount = 32;
    std::int8_t LastResultRow = 17;
    std::int8_t LastResultColumn = 17;
    std::int8_t SituationCount = 6;
    int DimensionCount = 17;
    int ItemCount = 4;
    float MissingMark = 56789.0f;
    float StrengthWeaknessFactor = 1.0f;
    bool Bipolar = false;
    bool Criminal = false;
    int WaitTime = 500;
    QString GraphicsDriverPath;

    std::array<QString, MaxSituations + 1> SituationTexts;   // [1..6]
    std::array<QString, MaxSituations + 1> SituationShorts;  // [1..6]
    // [d][0] is the label of dimension d, [d][1..20] its item texts.
    std::array<std::array<QString, MaxItems + 1>, MaxDimensions + 1> ItemTexts;
    std::array<QString, MaxDimensions + 1> DimensionShorts;  // [1..17]
    tpItemCharacters ItemIsResource{};
    tpDimensionBalance DimensionBalance{};
    bool FreeSlotsEnabled = false;
    int FreeSlotCount = 0;
    std::array<QString, MaxFreeSlots + 1> FreeSlotNames;  // [1..512]
    std::array<std::int16_t, 12> DisplayColours{};

    const QString& DimensionText(int dimension) const { return ItemTexts[dimension][0]; }

    void DeriveDirectories();
    void LoadDefaults();
    // Reads DataDir + "optio.dll"; a missing mandatory key or an invalid
    // value raises EMerlaError with the program's message.
    void ReadOptions();
    // The reading itself on the bytes of an options file (CP850).
    void ReadOptionsFrom(const QByteArray& fileBytes);
    // Keeps one backup "optio.old" and replaces "optio.dll" atomically;
    // settings that fail Validate and a failed write raise EMerlaError.
    void WriteOptions();
    // The lines of the options file as written today (or on the given date).
    QStringList OptionsText() const;
    QStringList OptionsText(const QDate& date) const;
    // Copies the settings in use (the counts' places, not the unused ones
    // beyond them) and recomputes the dimension characters.
    void Assign(const TOptionsClass& source);
    // Every field, the places beyond the counts included: a working copy that
    // must not keep anything of an earlier, cancelled edit.
    void CopyEverything(const TOptionsClass& source);
    void ComputeDimensionCharacters();
    QString CharacterText(int dimension, int item) const;
    // Whether the options file written from these settings reads back: the
    // counts within their ranges, the decimals finite. WriteOptions refuses
    // what it refuses.
    bool Validate() const;
    static QString FormatNumber(float value, int decimals);

    QString OptionsFileName() const { return DataDir + QStringLiteral("optio.dll"); }
    QString BackupFileName() const { return DataDir + QStringLiteral("optio.old"); }

private:
    // The key of the first setting the reader would refuse; empty when none.
    QString InvalidKey() const;
    // Only CopyEverything copies through it.
    TOptionsClass& operator=(const TOptionsClass&) = default;
};
