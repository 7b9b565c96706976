#pragma once

#include <QString>
#include <QStringList>

// While a catalogue listing runs, the personal-data files of its directory
// are looked up in one listing taken at its start, not by a directory scan
// per case: with the scan a filtered listing grew with the square of the
// number of cases. The listing works from a snapshot of the case names
// anyway; outside such a scope every lookup scans as before.
class TPersDatIndexScope {
public:
    explicit TPersDatIndexScope(const QString& directory);
    ~TPersDatIndexScope();
    TPersDatIndexScope(const TPersDatIndexScope&) = delete;
    TPersDatIndexScope& operator=(const TPersDatIndexScope&) = delete;

    // The active scope of the directory, or nullptr.
    static const TPersDatIndexScope* Active(const QString& directory);
    // The first name equal to name ignoring letter case, "" for none.
    QString Find(const QString& name) const;
    // Whether the directory holds exactly this name.
    bool Contains(const QString& name) const { return Names.contains(name); }
    bool IsEmpty() const { return Names.isEmpty(); }
    // Whether loading the case file of this name may read one of the
    // directory's personal-data files (of its person key or case number).
    bool ConcernsCase(const QString& caseFileName) const;

private:
    QString Directory;
    QStringList Names;
    const TPersDatIndexScope* Outer;
};
