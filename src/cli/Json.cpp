#include "cli/Json.h"

#include <QByteArray>

#include <charconv>
#include <cmath>

namespace {

void WriteString(QByteArray& out, const QString& text)
{
    out += '"';
    for (const char c : text.toUtf8()) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
                out +=
                    QByteArray("\\u00") + QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0');
            else
                out += c;
        }
    }
    out += '"';
}

}  // namespace

TJson JsonTextArray(const QStringList& texts)
{
    TJson array = TJson::EmptyArray();
    for (const QString& text : texts)
        array.Append(text);
    return array;
}

namespace {

template <typename TNumber>
QByteArray ShortestText(TNumber value)
{
    // JSON has no NaN or infinity; a cell can only hold one when it comes
    // from a broken comparison file, a statistic when it has no value.
    if (!std::isfinite(value))
        return "null";
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QByteArray(buffer, int(result.ptr - buffer));
}

}  // namespace

QByteArray ShortestFloatText(float value) { return ShortestText(value); }

QByteArray ShortestDoubleText(double value) { return ShortestText(value); }

TJson& TJson::Append(TJson value)
{
    if (!std::holds_alternative<Array>(Value))
        Value = Array{};
    auto& array = std::get<Array>(Value);
    array.push_back(std::move(value));
    return array.back();
}

TJson& TJson::Set(const QString& key, TJson value)
{
    if (!std::holds_alternative<Object>(Value))
        Value = Object{};
    auto& object = std::get<Object>(Value);
    for (auto& entry : object)
        if (entry.first == key) {
            entry.second = std::move(value);
            return entry.second;
        }
    object.emplace_back(key, std::move(value));
    return object.back().second;
}

QByteArray TJson::Serialize() const
{
    QByteArray out;
    WriteTo(out);
    return out;
}

void TJson::WriteTo(QByteArray& out) const
{
    if (std::holds_alternative<std::nullptr_t>(Value)) {
        out += "null";
    } else if (const bool* flag = std::get_if<bool>(&Value)) {
        out += *flag ? "true" : "false";
    } else if (const long long* integer = std::get_if<long long>(&Value)) {
        out += QByteArray::number(*integer);
    } else if (const float* number = std::get_if<float>(&Value)) {
        out += ShortestFloatText(*number);
    } else if (const double* real = std::get_if<double>(&Value)) {
        out += ShortestDoubleText(*real);
    } else if (const QString* text = std::get_if<QString>(&Value)) {
        WriteString(out, *text);
    } else if (const Array* array = std::get_if<Array>(&Value)) {
        out += '[';
        for (std::size_t i = 0; i < array->size(); ++i) {
            if (i > 0)
                out += ',';
            (*array)[i].WriteTo(out);
        }
        out += ']';
    } else {
        const Object& object = std::get<Object>(Value);
        out += '{';
        for (std::size_t i = 0; i < object.size(); ++i) {
            if (i > 0)
                out += ',';
            WriteString(out, object[i].first);
            out += ':';
            object[i].second.WriteTo(out);
        }
        out += '}';
    }
}
