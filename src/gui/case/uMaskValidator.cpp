#include "gui/case/uMaskValidator.h"

#include <algorithm>

namespace {

bool IsLetterOrDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

}  // namespace

TMaskValidator::TMaskValidator(int maxLength, TAllow allow, QObject* parent)
    : QValidator(parent), MaxLength(maxLength), Allow(allow)
{
}

QValidator::State TMaskValidator::validate(QString& input, int&) const
{
    if (Allow != TAllow::CasePattern)
        input = input.toLower();
    if (input.size() > MaxLength)
        return Invalid;
    if (Allow == TAllow::CaseNumber
        && std::all_of(input.begin(), input.end(), [](QChar c) { return c == QLatin1Char('-'); }))
        return Acceptable;
    for (const QChar c : input) {
        const QChar lower = c.toLower();
        const bool allowed = IsLetterOrDigit(lower) || (c == QLatin1Char(' ') && Allow != TAllow::CaseNumber)
                             || (c == QLatin1Char('?') && Allow == TAllow::CasePattern);
        if (!allowed)
            return Invalid;
    }
    return Acceptable;
}
