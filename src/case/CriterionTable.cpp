/*
 * Builds once the fixed table of the 32 biographical criteria, and converts between answers as the
 * form shows them and the texts stored for them. Question fills in the page, label, control name,
 * answer kind, entry list and range, while Criterion gives only the number and names, used for 31
 * and 32. BioCriteria builds the table on first use, and BioCriterion looks an entry up by its
 * 1-based number. The member methods map list codes, sets of ticks and typed numbers to stored
 * text and back, and pick the alternate names and entries for the criminal view.
 */
#include "case/CriterionTable.h"

#include <QRegularExpression>

#include <initializer_list>

namespace {

// Prefixes each text with its code, counting up from first. For example, Numbered({"nein", "ja"})
// gives "0 - nein" and "1 - ja"; the school list passes 1 so its codes start at 1.
QStringList Numbered(std::initializer_list<const char*> texts, int first = 0)
{
    QStringList entries;
    int code = first;
    for (const char* text : texts)
        entries << QStringLiteral("%1 - %2").arg(code++).arg(QString::fromUtf8(text));
    return entries;
}

TBioCriterion Criterion(int number, const char* name, const char* shortName)
{
    TBioCriterion criterion;
    criterion.Number = number;
    criterion.Name = QString::fromUtf8(name);
    criterion.ShortName = QString::fromUtf8(shortName);
    return criterion;
}

// A max of -1 means no upper bound, since NumberText only applies Max when it is zero or more.
TBioCriterion Question(int number, const char* name, const char* shortName, int page, const char* label,
                       const char* control, TAnswerKind answer, const QStringList& entries = {}, int min = 0,
                       int max = -1)
{
    TBioCriterion criterion = Criterion(number, name, shortName);
    criterion.Page = page;
    criterion.Label = QString::fromUtf8(label);
    criterion.Control = QString::fromUtf8(control);
    criterion.Answer = answer;
    criterion.Entries = entries;
    criterion.Min = min;
    criterion.Max = max;
    return criterion;
}

std::vector<TBioCriterion> BuildTable()
{
    using A = TAnswerKind;
    // These lists are shared by several criteria below.
    const QStringList substances =
        Numbered({"gar nicht", "gelegentlich", "mehrmals in der Woche", "täglich", "täglich große Mengen"});
    const QStringList sentences =
        Numbered({"Freispruch", "Geldstrafe", "Bewährung", "bis einem 1/2 Jahr Haft", "bis 1 Jahr Haft",
                  "bis 2 Jahre Haft", "bis 4 Jahre Haft", "bis 10 Jahre Haft", "bis 15 Jahre Haft", "lebenslänglich"});
    const QStringList relapses =
        Numbered({"kein Rückfall bekannt", "Verdacht auf Rückfall im Gespräch",
                  "Verlegung stationär (aus anderem Anlaß)", "Verlegung stationär mit einschlägigem Rückfall"});
    const QStringList offenceRelapses =
        Numbered({"kein Rückfall bekannt", "Verdacht auf Rückfall im Gespräch", "erneute Haft (mit anderem Delikt)",
                  "Haft mit einschlägigem Delikt"});

    // Entries must stay in number order, because BioCriterion and the adjustments after this table
    // index by number minus one.
    std::vector<TBioCriterion> table{
        Question(
            1, "eigener Familienstand", "FS", 1, "Ihr Familienstand:", "lbFamstand", A::List,
            Numbered({"bisher keine Beziehung", "getrennt / geschieden / verwitwet", "Lebensgemeinschaft", "Ehe"})),
        Question(2, "Familienstand der Eltern", "FSE", 1, "Familienstand Ihrer Eltern: ", "lbFamStandEltern", A::List,
                 Numbered({"schon immer getrennt", "getrennt / geschieden / verwitwet", "Lebensgemeinschaft", "Ehe"})),
        Question(3, "Stiefeltern", "Stief", 1, "Hatten Sie Stiefeltern? ", "lbStiefeltern", A::List,
                 Numbered({"nein", "Stiefvater / Stiefmutter", "Stiefeltern"})),
        Question(4, "Heim / WG", "Heim", 1, "Waren Sie im Heim / in einer WG?", "lbHeimWg", A::List,
                 Numbered({"nein", "Heim / WG", "Heim und WG"})),
        Question(5, "Familienklima", "FamK", 1, "Ihre Eltern waren: (Bitte auch mehrere Möglichkeiten angeben!)",
                 "lbVerhaltenEltern", A::Check,
                 Numbered({"okay", "zu streng", "zu locker", "oft verstritten", "in Geldsorgen", "gewalttätig",
                           "oft betrunken"})),
        Question(6, "Geschwisterzahl", "GschZ", 1, "Wieviele Geschwister haben Sie?", "eGeschwister", A::Whole),
        Question(7, "Schulklassen", "Kl", 1, "Wieviele Schulklassen haben Sie geschafft?", "eSchulKlassen", A::Whole,
                 {}, 0, 13),
        Question(8, "Schulart", "SCH", 1, "Schulart: ", "lbSchulart", A::School,
                 Numbered({"Förderschule", "Hauptschule", "Mittel-/Realschule", "Gymnasium"}, 1)),
        Question(9, "Deutsch", "Deu", 1, "Ihre Deutschnote:", "eDeutschnote", A::Mark),
        Question(10, "Mathematik", "Ma", 1, "Ihre Mathematiknote:", "eMathematiknote", A::Mark),
        Question(11, "Konzentration", "Konz", 1, "Welche Note würden Sie sich für Konzentration geben?",
                 "eKonzentration", A::Mark),
        Question(12, "Berufsausbildung", "Beruf", 1, "Ihre Berufsausbildung: ", "lbBerufsausbildung", A::List,
                 Numbered({"keine", "Berufsvorbereitendes Jahr: begonnen", "abgeschlossen", "Lehre: begonnen",
                           "abgeschlossen", "Meistertitel", "Studium: begonnen", "abgeschlossen",
                           "Promotion abgeschlossen"})),
        Question(13, "Zahl der Hobbys", "Z_Hobby", 2, "Wieviele Freizeitbeschäftigungen / Hobbys haben Sie?", "eHobbys",
                 A::Whole),
        Question(
            14, "Intensität der Hobbys", "I_Hobby", 2, "Wie oft beschäftigen Sie sich mit Ihren Hobbys?",
            "lbHobbysZeit", A::List,
            Numbered({"nie / nicht mehr", "hin und wieder", "oft, aber unregelmäßig", "regelmäßig über längere Zeit"})),
        Question(15, "Zahl der Freunde", "Freu", 2, "Wieviele gute Freunde haben Sie?", "eAnzahlFreunde", A::Whole),
        Question(16, "Dauer der Partnerschaft", "Part", 2,
                 "Wie lange haben Sie eine(n) feste(n) Partner(in)? (Jahre, mindestens länger als 3 Monate "
                 "(0.25 Jahre))",
                 "ePartnerinDauer", A::Number),
        Question(17, "Alkoholkonsum", "Alk", 2, "Wie oft trinken Sie Alkohol?", "lbAlkohol", A::List, substances),
        Question(18, "Drogenkonsum", "Drog", 2, "Wie oft nehmen Sie harte Drogen (Heroin, Kokain, LSD...)?",
                 "lbHarteDrogen", A::List, substances),
        Question(19, "Psychiatrieaufenthalte", "Psych", 2, "Waren Sie bereits in der Psychiatrie?", "lbPsych", A::List,
                 Numbered({"nein", "weniger als 3 Monate", "bis zu einem halben Jahr", "bis zu einem Jahr",
                           "länger als 1 Jahr"})),
        Question(
            20, "Deliktschwere", "D_Schw", 3, "Welche Straftaten werden Ihnen vorgeworfen?", "lbStraftaten", A::List,
            Numbered({"ohne Anklage", "Fahren ohne Führerschein / kein Unterhalt / Wehrdienstverweigerung",
                      "Diebstahl / Einbruch / Sachbeschädigung",
                      "Betrug / Steuerhinterziehung / Menschenhandel / Verstoß gegen BtmG", "1, 2 oder 3 zusammen",
                      "Raub / Erpressung / Nötigung", "Körperverletzung / Mißhandlung", "1, 2, 3 und 5 oder 6 zusammen",
                      "Landfriedensbruch", "Brandstiftung", "1, 2, 3, 4, 5, 6 und 8 oder 9 zusammen",
                      "Nutzen oder Verbreiten von Kinderpornographie (Internet)", "sexueller Mißbrauch",
                      "Vergewaltigung", "Mord / Totschlag", "12 oder 13 und 14 zusammen"})),
        Question(21, "Delikthäufigkeit", "D_Freq", 3, "Wie oft haben Sie Straftaten begangen?", "lbStraftatenHf",
                 A::List,
                 Numbered({"gar nicht", "insgesamt nur einmal", "mehrmals im Jahr", "mehrmals im Monat",
                           "mehrmals in der Woche", "täglich"})),
        Question(22, "Gewinn durch Delikte", "D_Gew", 3, "Wieviel Gewinn haben Sie durch die Straftaten erzielt (EUR)?",
                 "eStraftatenGewinn", A::Whole),
        Question(23, "Aufklärungsrate", "Rate", 3, "Wieviel Prozent Ihrer Straftaten wurden aufdeckt?",
                 "eStraftatenAufdeckg", A::Whole, {}, 0, 100),
        Question(24, "Geldverbrauch (Monat)", "Geld", 2, "Wieviel Geld brauchen Sie pro Monat (EUR) (In Freiheit)?",
                 "eGeldbedarf", A::Whole),
        Question(25, "Gerichtserfahrung", "G_Erf", 3, "Wie oft standen Sie schon als Angeklagter vor Gericht?",
                 "eAnklageHf", A::Whole),
        Question(26, "Straferwartung", "Straf_Er", 3, "Mit welcher Strafe haben Sie vor der Verurteilung gerechnet?",
                 "lbAnklageSchaetzung", A::List, sentences),
        Question(27, "Strafhöhe", "Straf_H", 3, "Welche Strafe haben Sie erhalten?", "lbAnklageMass", A::List,
                 sentences),
        Question(28, "Strafempfinden", "Straf_Em", 3, "Wie fanden Sie die Strafe?", "lbAnklageZufriedenh", A::List,
                 Numbered({"gerecht", "zu milde", "zu hoch"})),
        Question(29, "Rückfällig", "Rueckf", 4, "Rückfälligkeit im Laufe der Therapie", "lbRueckfaelligEnde", A::List,
                 relapses),
        Question(30, "Rückfällig (n. 5 J.)", "Rueckf5", 4, "Rückfälligkeit fünf Jahre nach Ende der Therapie",
                 "lbRueckfaellig5Jahre", A::List, relapses),
        Criterion(31, "Alter", "Alter"),
        Criterion(32, "Meßzeitpunkt", "T"),
    };
    // The criminal view names criterion 15 differently; NameFor picks this name.
    table[15 - 1].CriminalName = QStringLiteral("nichtkriminelle Freunde");
    // Family climate holds categories, not measures.
    table[5 - 1].InUse = false;
    // In the criminal view, both relapse criteria offer the offence-related entries instead;
    // EntriesFor picks them.
    for (const int relapse : {29, 30})
        table[relapse - 1].CriminalEntries = offenceRelapses;
    return table;
}

// Only digits and at most one point: the form a criterion line of the case
// file can be read back from.
bool PlainDecimal(const QString& text, long double& value)
{
    // Accepts "12", "12.", "12.5" and ".5"; rejects signs, exponents, empty text and a second
    // point.
    static const QRegularExpression pattern(QStringLiteral("^(\\d+\\.?\\d*|\\.\\d+)$"));
    if (!pattern.match(text).hasMatch())
        return false;
    bool ok = false;
    value = text.toDouble(&ok);
    return ok;
}

}  // namespace

QString TBioCriterion::NameFor(bool criminal) const
{
    // An empty CriminalName falls back to Name, so the name is never empty for criteria that have
    // one.
    return criminal && !CriminalName.isEmpty() ? CriminalName : Name;
}

QStringList TBioCriterion::EntriesFor(bool criminal) const
{
    return criminal && !CriminalEntries.isEmpty() ? CriminalEntries : Entries;
}

bool TBioCriterion::HasEntries() const
{
    // Only List, School and Check answers pick from entries; every other kind is typed.
    return Answer == TAnswerKind::List || Answer == TAnswerKind::School || Answer == TAnswerKind::Check;
}

bool TBioCriterion::IsNumber() const
{
    return Answer == TAnswerKind::Whole || Answer == TAnswerKind::Number || Answer == TAnswerKind::Mark;
}

QString TBioCriterion::EntryText(int index) const
{
    // School codes start at 1 (as in the Numbered call with first = 1), so index 0 is stored as
    // "1".
    return QString::number(Answer == TAnswerKind::School ? index + 1 : index);
}

int TBioCriterion::EntryIndex(const QString& text) const
{
    // A code the list does not offer (a hand-edited file) selects nothing.
    bool ok = false;
    const int code = text.trimmed().toInt(&ok);
    // For a School criterion, " 3" gives code 3 and index 2, while "0" gives index -1. Text that
    // is not a number, or an index outside Entries, also gives -1.
    const int index = Answer == TAnswerKind::School ? code - 1 : code;
    return ok && index >= 0 && index < Entries.size() ? index : -1;
}

QString TBioCriterion::TickedText(const QList<bool>& ticked) const
{
    QString text;
    for (int k = 0; k < ticked.size(); ++k)
        if (ticked[k])
            text += QChar(char16_t(u'0' + k));
    return text;
}

bool TBioCriterion::IsTicked(const QString& text, int index) const
{
    // Looks for the digit anywhere in the text, so the order of the digits does not matter.
    return text.contains(QChar(char16_t(u'0' + index)));
}

QString TBioCriterion::NumberText(const QString& typed) const
{
    QString text = typed.trimmed();
    // A comma is accepted as the decimal separator: "2,5" becomes "2.5" before checking.
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    long double value = 0;
    if (!PlainDecimal(text, value))
        return QString();
    switch (Answer) {
    case TAnswerKind::Whole:
        // A Whole answer rejects any point, even "3.". It must also lie within Min and, when Max
        // is set, within Max: for criterion 23, "101" gives empty text.
        if (text.contains(QLatin1Char('.')) || value < Min || (Max >= 0 && value > Max))
            return QString();
        break;
    case TAnswerKind::Number: break;
    case TAnswerKind::Mark:
        // Marks must lie strictly between 0 and 7, so "1" to "6" and fractions such as "2.5" pass,
        // while "0" and "7" do not.
        if (!(value > 0 && value < 7))
            return QString();
        break;
    // Kinds that pick from entries have no typed number, so they always give empty text.
    default: return QString();
    }
    // The returned text is the trimmed and normalized input, cut to CriterionTextLength
    // characters; it is not reformatted from the value.
    return text.left(CriterionTextLength);
}

const std::vector<TBioCriterion>& BioCriteria()
{
    // Built once on the first call; C++ makes this initialisation of a static local happen once
    // even when several threads call at the same time.
    static const std::vector<TBioCriterion> table = BuildTable();
    return table;
}

// Expects a number from 1 to the size of the table (32 entries); number 1 gives the first entry.
const TBioCriterion& BioCriterion(int number) { return BioCriteria()[std::size_t(number - 1)]; }
