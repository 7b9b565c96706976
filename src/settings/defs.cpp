#include "settings/defs.h"

#include <algorithm>

int CurrentDimensionCount = 0;
int CurrentItemCount = 0;

namespace {

constexpr int DefaultTextItems = 4;

const char16_t* const SituationTexts[MaxSituations] = {
    u"Wenn ich allein gelassen werde",
    u"Wenn ich mit meinem Partner oder meiner Partnerin in Streit gerate",
    u"Wenn ich mit fremden Menschen in einen Konflikt gerate",
    u"Wenn ich mit meinen Eltern streite",
    u"Wenn ich im Beruf unter Druck gerate",
    u"Wenn ich falsch beurteilt werde",
};

const char16_t* const SituationShorts[MaxSituations] = {
    u"allein gelassen werden", u"Partnerkonflikte", u"Konflikte mit Fremden",
    u"Streit mit den Eltern",  u"Stress im Beruf",  u"Frustration durch Fehleinschätzung",
};

struct DimensionDefault {
    const char16_t* Label;
    const char16_t* Short;
    bool Resource;
    // Completions of the situation sentence. In a deficit dimension item 2 is
    // the resource item, in a resource dimension item 3 the deficit item; the
    // wording follows that pattern.
    const char16_t* Items[DefaultTextItems];
};

const DimensionDefault Dimensions[MaxDimensions] = {
    {u"vorsichtig / narzistisch-paranoid",
     u"vp",
     false,
     {u"vermute ich, dass andere mir schaden wollen", u"bleibe ich aufmerksam, ohne anderen Böses zu unterstellen",
      u"fühle ich mich in meinem Stolz verletzt", u"bin ich gekränkt"}},
    {u"zurückhaltend / schizoid-gehemmt",
     u"zs",
     false,
     {u"ziehe ich mich ganz in mich selbst zurück", u"halte ich mich zurück, bleibe aber ansprechbar",
      u"ist mir gleichgültig, was andere von mir denken", u"bringe ich kein Wort heraus"}},
    {u"selbstbestimmt / dissozial-aggressiv",
     u"sa",
     false,
     {u"werde ich laut und beschimpfe andere", u"vertrete ich meinen Standpunkt, ohne andere anzugreifen",
      u"setze ich mich über Regeln hinweg", u"könnte ich zuschlagen"}},
    {u"empfindsam / emotional labil (Borderline)",
     u"el",
     false,
     {u"schwanken meine Gefühle heftig hin und her", u"spüre ich meine Gefühle deutlich und kann sie benennen",
      u"habe ich Angst, verlassen zu werden", u"möchte ich mir selbst wehtun"}},
    {u"ansprechbar / histrionisch",
     u"ah",
     false,
     {u"spiele ich mich in den Vordergrund", u"suche ich offen das Gespräch mit anderen",
      u"übertreibe ich meine Gefühle, damit man mich beachtet", u"brauche ich dringend die Aufmerksamkeit anderer"}},
    {u"gründlich / anankastisch-zwanghaft",
     u"gz",
     false,
     {u"muss ich alles immer wieder kontrollieren", u"gehe ich sorgfältig und geordnet vor",
      u"kann ich von meinen Regeln nicht abweichen", u"verliere ich mich in unwichtigen Einzelheiten"}},
    {u"besorgt / unsicher-vermeidend",
     u"bu",
     false,
     {u"gehe ich anderen Menschen aus dem Weg", u"mache ich mir Sorgen und spreche sie offen an",
      u"fürchte ich, mich zu blamieren", u"traue ich mir nichts mehr zu"}},
    {u"loyal / asthenisch-abhängig",
     u"la",
     false,
     {u"brauche ich jemanden, der für mich entscheidet", u"stehe ich zu den Menschen, die mir wichtig sind",
      u"gebe ich nach, um niemanden zu verlieren", u"fühle ich mich hilflos und schwach"}},
    {u"Gewissenhaftigkeit / Schuld- & Schamkomplexe",
     u"gs",
     false,
     {u"gebe ich mir selbst die Schuld", u"prüfe ich ehrlich, was ich selbst beigetragen habe", u"schäme ich mich",
      u"habe ich ein schlechtes Gewissen, auch wenn ich nichts getan habe"}},
    {u"Erinnerungsfähigkeit / Musterübertragung",
     u"em",
     false,
     {u"fühle ich mich wie früher als Kind", u"erinnere ich mich, wie ich ähnliche Lagen gemeistert habe",
      u"reagiere ich wie immer, obwohl es mir schadet", u"kommen alte Verletzungen wieder hoch"}},
    {u"Willensschwäche / Problemlösebereitschaft",
     u"pw",
     true,
     {u"suche ich nach einer Lösung", u"überlege ich mir, was ich ändern kann", u"lasse ich die Dinge einfach laufen",
      u"packe ich das Problem entschlossen an"}},
    {u"Phantasie / Psychopathologie",
     u"pp",
     false,
     {u"kommen mir seltsame Gedanken, die mich beunruhigen",
      u"stelle ich mir in Gedanken vor, wie es gut ausgehen könnte",
      u"höre oder sehe ich Dinge, die andere nicht wahrnehmen", u"habe ich das Gefühl, nicht mehr ich selbst zu sein"}},
    {u"Umschaltfähigkeit / Aufmerksamkeitsprobleme",
     u"ua",
     false,
     {u"kann ich mich auf nichts mehr konzentrieren", u"kann ich mich rasch auf etwas anderes einstellen",
      u"werde ich unruhig und fahrig", u"vergesse ich, was ich mir vorgenommen habe"}},
    {u"Empathie und Fairness / Selbstlosigkeit",
     u"es",
     true,
     {u"versuche ich, mich in die anderen hineinzuversetzen", u"bleibe ich fair, auch wenn ich mich ärgere",
      u"stelle ich meine eigenen Bedürfnisse ganz zurück", u"achte ich auf die Gefühle der anderen"}},
    {u"Ich-Kontakt / Depressivität",
     u"id",
     false,
     {u"bin ich niedergeschlagen", u"spüre ich, was ich selbst brauche", u"fühle ich mich leer und wertlos",
      u"verliere ich jede Hoffnung"}},
    {u"Körper-Kontakt / Somatisierung",
     u"sk",
     false,
     {u"bekomme ich Kopf- oder Bauchschmerzen", u"spüre ich meinen Körper und gönne mir Ruhe",
      u"schlägt mir das auf den Magen", u"fühle ich mich körperlich krank"}},
    {u"Selbstkontrolle / Stoizismus",
     u"ss",
     true,
     {u"bleibe ich ruhig und gelassen", u"behalte ich die Kontrolle über mein Verhalten",
      u"schlucke ich alles hinunter und zeige nichts", u"warte ich ab, bis ich mich beruhigt habe"}},
};

bool ValidSituation(int situation) { return situation >= 1 && situation <= MaxSituations; }
bool ValidDimension(int dimension) { return dimension >= 1 && dimension <= MaxDimensions; }

QString Text(const char16_t* text) { return QString::fromUtf16(text); }

}  // namespace

void SetDefaultCharacters(tpItemCharacters& characters)
{
    for (int d = 1; d <= MaxDimensions; ++d)
        SetDimensionCharacter(characters, d, false);
    for (int d = 1; d <= MaxDimensions; ++d)
        if (Dimensions[d - 1].Resource)
            SetDimensionCharacter(characters, d, true);
}

void SetDimensionCharacter(tpItemCharacters& characters, int dimension, bool resource)
{
    if (!ValidDimension(dimension))
        return;
    auto& items = characters[dimension];
    for (int i = 1; i <= MaxItems; ++i)
        items[i] = resource ? 1 : 0;
    // One item of every dimension points the other way.
    if (resource)
        items[3] = 0;
    else
        items[2] = 1;
}

std::uint8_t DimensionBalanceCode(const tpItemCharacters& characters, int dimension, int itemCount)
{
    int resources = 0;
    for (int i = 1; i <= itemCount; ++i)
        if (characters[dimension][i] == 1)
            ++resources;
    if (resources == 0)
        return 1;
    const float quotient = float(itemCount) / float(resources);
    if (quotient > 2.0f)
        return 1;
    if (quotient == 2.0f)
        return 0;
    return 2;
}

void DimensionBalanceCodes(tpDimensionBalance& balance, const tpItemCharacters& characters)
{
    // The counts come from the case model; keep them inside the tables.
    const int dimensions = std::clamp(CurrentDimensionCount, 0, MaxDimensions);
    const int items = std::clamp(CurrentItemCount, 0, MaxItems);
    for (int d = 1; d <= dimensions; ++d)
        balance[d] = DimensionBalanceCode(characters, d, items);
}

QString SituationLetter(int situation)
{
    if (!ValidSituation(situation))
        return QString();
    return QString(QChar(u'A' + situation - 1));
}

QString DefaultSituationText(int situation)
{
    return ValidSituation(situation) ? Text(SituationTexts[situation - 1]) : QString();
}

QString DefaultSituationShort(int situation)
{
    return ValidSituation(situation) ? Text(SituationShorts[situation - 1]) : QString();
}

QString DefaultDimensionText(int dimension)
{
    return ValidDimension(dimension) ? Text(Dimensions[dimension - 1].Label) : QString();
}

QString DefaultDimensionShort(int dimension)
{
    return ValidDimension(dimension) ? Text(Dimensions[dimension - 1].Short) : QString();
}

bool DefaultDimensionIsResource(int dimension)
{
    return ValidDimension(dimension) && Dimensions[dimension - 1].Resource;
}

QString DefaultItemText(int dimension, int item)
{
    if (!ValidDimension(dimension) || item < 0 || item > MaxItems)
        return QString();
    if (item == 0)
        return DefaultDimensionText(dimension);
    if (item <= DefaultTextItems)
        return Text(Dimensions[dimension - 1].Items[item - 1]);
    // Places without a text of their own show where they belong.
    return QStringLiteral("text item nr.%1-%2").arg(dimension).arg(item);
}

const QStringList& QuestionnaireNames()
{
    static const QStringList names = {QStringLiteral("PSSI"),        QStringLiteral("STAXI"), QStringLiteral("FKK"),
                                      QStringLiteral("Intelligenz"), QStringLiteral("Lügen"), QStringLiteral("IPDE"),
                                      QStringLiteral("FAST")};
    return names;
}
