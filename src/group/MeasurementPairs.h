#pragma once

// Two measurements of one person: the case files of the same person key (case
// number and gender letter) that the two choices name, by record tag ("pre")
// or by a pattern of the whole name with * and ? ("???mt1*").

#include <QString>
#include <QStringList>

#include <vector>

struct TMeasurementPair {
    QString Pre;
    QString Post;
};

// The pairs among files, by person key. A file that fits both choices, and
// the files of a person without exactly one of each, go to unpaired.
std::vector<TMeasurementPair> FindMeasurementPairs(const QStringList& files, const QString& pre, const QString& post,
                                                   QStringList& unpaired);
