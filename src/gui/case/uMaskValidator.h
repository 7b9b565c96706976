#pragma once

#include <QValidator>

// The entry rule of the short name fields of the case dialogs: a few letters
// or digits, letters turned to lower case as they are typed. Unlike an input
// mask it keeps inner blanks (which a record tag turns into "_") and lets a
// preset such as "---" stand until the user replaces it.
class TMaskValidator : public QValidator {
    Q_OBJECT
public:
    enum class TAllow {
        CaseNumber,   // letters and digits, or only dashes (the used-up preset)
        RecordTag,    // letters, digits and blanks
        CasePattern,  // letters, digits, blanks and "?"
    };
    TMaskValidator(int maxLength, TAllow allow, QObject* parent = nullptr);
    State validate(QString& input, int& position) const override;

private:
    int MaxLength;
    TAllow Allow;
};
