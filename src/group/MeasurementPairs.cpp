/*
 * Pairs case files into the pre and post measurements of one person. Each choice becomes a
 * TMeasurementChoice, which either matches the whole name against a wildcard pattern or compares
 * the name after its first four characters with a tag. FindMeasurementPairs groups the files by
 * their first four characters and keeps only persons with exactly one file of each kind.
 */
#include "group/MeasurementPairs.h"

#include <QRegularExpression>

#include <map>
#include <utility>

namespace {

// Only * and ? are special; every other character is escaped. The pattern must match the whole
// name, ignoring case, so "a*" fits "Abc" but not "xabc".
QRegularExpression WildcardExpression(const QString& pattern)
{
    QString expression;
    for (const QChar c : pattern) {
        if (c == QLatin1Char('*'))
            expression += QStringLiteral(".*");
        else if (c == QLatin1Char('?'))
            expression += QLatin1Char('.');
        else
            expression += QRegularExpression::escape(QString(c));
    }
    return QRegularExpression(QRegularExpression::anchoredPattern(expression),
                              QRegularExpression::CaseInsensitiveOption);
}

class TMeasurementChoice {
public:
    explicit TMeasurementChoice(const QString& choice)
        : Tag(choice), IsPattern(choice.contains(QLatin1Char('*')) || choice.contains(QLatin1Char('?'))),
          Pattern(WildcardExpression(choice))
    {
    }
    bool Matches(const QString& fileName) const
    {
        // A trailing .itm, in any case, is dropped before matching.
        const QString base =
            fileName.endsWith(QStringLiteral(".itm"), Qt::CaseInsensitive) ? fileName.chopped(4) : fileName;
        if (IsPattern)
            return Pattern.match(base).hasMatch();
        // Example: the tag pre fits "0012pre.itm". A name of four characters or fewer fits no tag.
        return base.size() > 4 && base.mid(4).compare(Tag, Qt::CaseInsensitive) == 0;
    }

private:
    QString Tag;
    bool IsPattern;
    QRegularExpression Pattern;
};

}  // namespace

std::vector<TMeasurementPair> FindMeasurementPairs(const QStringList& files, const QString& preChoice,
                                                   const QString& postChoice, QStringList& unpaired)
{
    const TMeasurementChoice pre(preChoice), post(postChoice);
    std::map<QString, std::pair<QStringList, QStringList>> persons;  // person key -> pre, post names
    for (const QString& name : files) {
        const bool isPre = pre.Matches(name), isPost = post.Matches(name);
        // A file fitting neither choice is skipped without a note; one fitting both goes to
        // unpaired.
        if (isPre == isPost) {
            if (isPre)
                unpaired << name;  // fits both choices: which one it is stays open
            continue;
        }
        // The key is lowercased, so names whose first four characters differ only in case count as
        // one person.
        auto& person = persons[name.left(4).toLower()];
        (isPre ? person.first : person.second) << name;
    }
    std::vector<TMeasurementPair> pairs;
    for (const auto& [key, names] : persons) {
        // A person with two pre files, or without a post file, has all their files reported as
        // unpaired. std::map returns the pairs in key order.
        if (names.first.size() == 1 && names.second.size() == 1)
            pairs.push_back({names.first.first(), names.second.first()});
        else
            unpaired << names.first << names.second;
    }
    return pairs;
}
