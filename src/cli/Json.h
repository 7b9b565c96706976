#pragma once

// A small JSON document model for the command-line tool. Qt's JSON classes
// store numbers as doubles and print 0.1f as 0.10000000149011612; the tool
// promises the shortest text that reads back as the same single-precision
// value (the same double for the statistics of the group analyses), and keys
// in a fixed order, so it writes its own.

#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <variant>
#include <vector>

class TJson {
public:
    using Array = std::vector<TJson>;
    using Object = std::vector<std::pair<QString, TJson>>;

    TJson() : Value(nullptr) {}
    TJson(bool value) : Value(value) {}
    TJson(int value) : Value(static_cast<long long>(value)) {}
    TJson(long long value) : Value(value) {}
    TJson(float value) : Value(value) {}
    TJson(double value) : Value(value) {}
    TJson(const QString& value) : Value(value) {}
    TJson(const char* value) : Value(QString::fromUtf8(value)) {}
    TJson(Array value) : Value(std::move(value)) {}
    TJson(Object value) : Value(std::move(value)) {}

    static TJson EmptyArray() { return TJson(Array{}); }
    static TJson EmptyObject() { return TJson(Object{}); }

    // Appends to an array or adds a key to an object (in insertion order).
    TJson& Append(TJson value);
    TJson& Set(const QString& key, TJson value);

    QByteArray Serialize() const;

private:
    std::variant<std::nullptr_t, bool, long long, float, double, QString, Array, Object> Value;
    void WriteTo(QByteArray& out) const;
};

TJson JsonTextArray(const QStringList& texts);

// The shortest decimal text that reads back as the same float (double);
// null for NaN and infinity.
QByteArray ShortestFloatText(float value);
QByteArray ShortestDoubleText(double value);
