#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVarLengthArray>

#include <memory>
#include <vector>

class TOptionsClass;
class TErrorListClass;

// The cell texts [row][column] as entered or read; they are the authority.
using tpResults = std::vector<std::vector<QString>>;
// The numbers parsed from the texts [row][column] (see Validate).
using tpIResults = std::vector<std::vector<float>>;

// A cell that ComputeDependent changed besides the edited one; Row is the row
// of the current view, Col the 0-based value column.
struct tpComputedItem {
    int Row = 0;
    int Col = 0;
    QString Text;

    bool operator==(const tpComputedItem&) const = default;
};
using tpComputedItems = QList<tpComputedItem>;

// Reads a row line of a questionnaire block from left to right, one piece of
// its layout at a time. Hand-written, as a pattern match per row cost more
// than the rest of loading a case; digits and word characters are ASCII only.
class TRowReader {
public:
    explicit TRowReader(QStringView line, qsizetype from = 0) : Line(line), Pos(from) {}

    // Steps over text if the line continues with it.
    bool Skip(QStringView text);
    bool Skip(QChar c);
    // One digit, or empty if none follows.
    QStringView Digit();
    // A run of digits, possibly empty.
    QStringView Digits();
    // An optional "-" and a run of letters, digits and "_".
    QStringView Word();
    // A value cell: an optional "-", digits, one optional "." or "," and digits;
    // possibly empty.
    QStringView Value();
    // Nothing follows, or one final line feed only (the end of a line as
    // regular expressions see it).
    bool AtEnd() const;

private:
    bool NextIs(bool (*test)(char16_t)) const;
    QStringView Run(qsizetype start) const { return Line.sliced(start, Pos - start); }

    QStringView Line;
    qsizetype Pos;
};

// The pieces of a row line that its kind's layout found: one or two keys and
// the value texts, as views into the line.
struct TRowFields {
    QStringView Key;
    QStringView SubKey;
    QVarLengthArray<QStringView, 4> Values;
};

// The lines of a case file that can open a block of a kind whose name is
// plain text shorter than Width: those with a ':' among their first Width
// characters. Found once per file, so that each of the kinds visits a
// handful of lines instead of every line of the file.
class TBlockHeaderLines {
public:
    static constexpr qsizetype Width = 32;

    explicit TBlockHeaderLines(const QStringList& lines);

    // Whether every header line of a plain-text block name is listed.
    static bool Covers(const QString& literalName) { return literalName.size() < Width; }
    // The listed line numbers, ascending.
    const QVarLengthArray<qsizetype, 16>& Candidates() const { return Lines; }

private:
    QVarLengthArray<qsizetype, 16> Lines;
};

// Number of additional-questionnaire kinds (0..7).
constexpr int ZAKindCount = 8;

// One additional questionnaire of a case: a small table of scale values that
// keeps every cell as typed text, derives numbers from the texts on demand and
// travels in the case file as a block of text lines.
class TZAClass {
public:
    explicit TZAClass(const TOptionsClass& options);
    virtual ~TZAClass() = default;

    int ColCount = 0;
    int RowCount = 0;
    float MissingMark = 56789.0f;
    QString Name;
    QString KeyPrefix;
    tpResults Texts;
    tpIResults Values;
    QString Title;
    QString Subtitle;
    int Kind = -1;
    QStringList RowNames;
    QStringList ColumnNames;
    bool AllValid = false;

    // A cell outside the table reads as the empty text.
    virtual QString GetText(int row, int col) const;
    // Raises EMerlaError "Ungültige Zeile (%d) beim Einlesen %s" outside the table.
    virtual void SetText(int row, int col, QStringView text);
    void SetText(int row, int col, const QString& text) { SetText(row, col, QStringView(text)); }
    // Texts to numbers: a text that is not a plain decimal number (the empty
    // text included) becomes MissingMark and clears AllValid.
    virtual void Validate();
    // Lets a kind recompute cells that depend on (row, col); every changed cell
    // is appended to items. Returns whether the kind computed something.
    virtual bool ComputeDependent(int row, int col, tpComputedItems& items, const QString& text);
    virtual bool IsEditable(int row, int col) const;
    virtual void ResetView();
    virtual bool NextView();
    // The block appended to the case file (lines end in CR LF); the empty
    // string when no cell holds a text.
    virtual QString WriteText() const;
    // Raises EMerlaError "TZAClass.copy : source has different type!" for
    // another kind.
    virtual void CopyFrom(const TZAClass& source);

    // Reads every block of this kind from the lines of a case file (already
    // decoded from the OEM code page); later blocks overwrite earlier rows.
    // Problems become one entry of errors named after fileName (the path is
    // dropped). Returns the number of rows taken.
    int ReadFromLines(const QStringList& lines, const QString& fileName, TErrorListClass& errors);
    // The same with the header lines of the file already found.
    int ReadFromLines(const QStringList& lines, const TBlockHeaderLines& headers, const QString& fileName,
                      TErrorListClass& errors);
    // ReadFromLines on the lines of the file at path.
    int ReadFromFile(const QString& path, TErrorListClass& errors);

    void SetColCount(int n);
    void SetRowCount(int n);
    // Every stored cell: empty text, value MissingMark.
    void Clear();
    // SetText, then ComputeDependent.
    bool SetValue(int row, int col, tpComputedItems& items, const QString& text);
    bool IsValid();
    // Whether the blocks of this kind follow the common rules alone: the name
    // is a plain prefix of the header, a row is KeyPrefix, a whole-number key
    // and one value per column, and every row is as wide as the table. A quick
    // reader of case files may read such blocks itself; kinds with a row
    // layout of their own say no.
    virtual bool ReadsCommonBlocks() const;

protected:
    // Sets the fixed description of a kind and sizes the tables RowCount x ColCount.
    void Describe(int kind, const QString& title, const QString& name, const QString& keyPrefix,
                  const QStringList& rowNames, const QStringList& columnNames);
    void ResizeTables(int rows, int cols);
    // Raises "TZAClass.copy : source has different type!" for another kind.
    void CheckSameKind(const TZAClass& source) const;
    // The stored row behind a row of the current view.
    virtual int StoredRow(int row) const;

    // The reading shared by all kinds; a block also ends after blockLimit rows
    // when blockLimit is not negative.
    int ReadBlocks(const QStringList& lines, const TBlockHeaderLines& headers, const QString& fileName,
                   TErrorListClass& errors, int blockLimit);
    // Whether the line has the layout of a row of this kind; fills fields.
    // The common layout: KeyPrefix, a key word, then one value per column,
    // each after a blank; anything may follow.
    virtual bool ParseRow(QStringView line, TRowFields& fields) const;
    // Whether a parsed row line counts as a row of the table.
    virtual bool AcceptsRow(const TRowFields& fields) const;
    // Stores the cells of an accepted row line.
    virtual void StoreRow(const TRowFields& fields);
    // Runs once after a file has been read.
    virtual void FinishReading();
    // Format of an error entry from Title, the line read and the message.
    QString ReadErrorFormat = QStringLiteral("%1 Zeile %2: %3");

private:
    bool IsHeader(const QString& line, bool literalName) const;
    // The first line from index on that opens a block of this kind, or the
    // number of lines when none does.
    qsizetype NextHeader(const QStringList& lines, const TBlockHeaderLines& headers, qsizetype index,
                         bool literalName) const;
};

// A decimal number with "." as the decimal point (leading blanks, a sign and an
// exponent allowed, as everywhere numbers are read); false for anything else.
bool ParseDecimal(const QString& text, long double& value);

// The table of the given kind (0..7), or nullptr for any other number.
std::unique_ptr<TZAClass> CreateZA(int kind, const TOptionsClass& options);
