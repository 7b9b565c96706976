/*
 * A modal dialog that asks for a person's gender when a case file must be renamed so that its name
 * carries it, and shows the resulting name before it is taken. Open receives the file name, its
 * header, the data directory and a file state from 0 to 3; the state chooses the warning and how
 * the record tag is taken from the name. Choosing a gender or editing the tag makes UpdateNewName
 * recompute NewName, and the OK button is enabled only while a gender is set. btOkClick refuses a
 * name already used by another file in the directory; otherwise it accepts, and NewName holds the
 * chosen name.
 */
#include "gui/case/uFileGenderSelection.h"
#include "gui/common/uDialogParts.h"

#include "gui/common/uDialogService.h"
#include "case/CaseNaming.h"
#include "gui/case/uMaskValidator.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Both information boxes are built here: read-only, without wrapping and with maroon text.
QPlainTextEdit* NewMemo(QWidget* parent, const QString& name, const QString& accessibleName)
{
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(name);
    memo->setAccessibleName(accessibleName);
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    QPalette palette = memo->palette();
    palette.setColor(QPalette::Text, QColor(0x80, 0, 0));  // maroon
    memo->setPalette(palette);
    return memo;
}

}  // namespace

TdlgFileGenderSelection::TdlgFileGenderSelection(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgFileGenderSelection"));
    setWindowTitle(QStringLiteral("MERLA für Windows - Wahl des Geschlechts"));
    resize(520, 480);

    auto* top = new QVBoxLayout(this);
    memWarning = NewMemo(this, QStringLiteral("memWarning"), QStringLiteral("Hinweis"));
    memPersData = NewMemo(this, QStringLiteral("memPersData"), QStringLiteral("Angaben der Datei"));
    // Five lines of header data without a scroll bar.
    memPersData->setFixedHeight(memPersData->fontMetrics().lineSpacing() * 6 + 12);
    top->addWidget(memWarning, 2);
    top->addWidget(memPersData, 1);

    const TGenderChoice gender = MakeGenderChoice(this);
    QGroupBox* genderBox = gender.Box;
    rbMale = gender.rbMale;
    rbFemale = gender.rbFemale;
    rgGender = gender.rgGender;
    top->addWidget(genderBox);

    auto* form = new QFormLayout;
    edCaseAttrib = new QLineEdit(this);
    edCaseAttrib->setObjectName(QStringLiteral("edCaseAttrib"));
    edCaseAttrib->setValidator(new TMaskValidator(4, TMaskValidator::TAllow::RecordTag, edCaseAttrib));
    auto* tagLabel = new QLabel(QStringLiteral("Dateikennzeichen:"), this);
    tagLabel->setBuddy(edCaseAttrib);
    edCaseAttrib->setAccessibleName(QStringLiteral("Dateikennzeichen:"));
    form->addRow(tagLabel, edCaseAttrib);
    edNewFileName = new QLineEdit(this);
    edNewFileName->setObjectName(QStringLiteral("edNewFileName"));
    edNewFileName->setReadOnly(true);
    // The new name is only displayed; it is derived in UpdateNewName and is never typed.
    edNewFileName->setEnabled(false);
    auto* newLabel = new QLabel(QStringLiteral("Neuer Dateiname::"), this);
    newLabel->setBuddy(edNewFileName);
    edNewFileName->setAccessibleName(QStringLiteral("Neuer Dateiname"));
    form->addRow(newLabel, edNewFileName);
    top->addLayout(form);

    const TClosingButtons closing =
        AddClosingButtons(this, top, QStringLiteral("Über&nehmen"), QStringLiteral("A&bbrechen"));
    btOk = closing.btOk;
    btCancel = closing.btCancel;

    ConnectHandler(btOk, &QPushButton::clicked, this, &TdlgFileGenderSelection::btOkClick);
    // Both a click on a gender and any change of the tag recompute the name; the id that idClicked
    // passes is not used.
    connect(rgGender, &QButtonGroup::idClicked, this, &TdlgFileGenderSelection::UpdateNewName);
    connect(edCaseAttrib, &QLineEdit::textChanged, this, &TdlgFileGenderSelection::UpdateNewName);

    setTabOrder(rbMale, rbFemale);
    setTabOrder(rbFemale, edCaseAttrib);
    setTabOrder(edCaseAttrib, btOk);
    setTabOrder(btOk, btCancel);
    // The read-only boxes come last in the tab order, after the controls the user must set.
    setTabOrder(btCancel, memWarning);
    setTabOrder(memWarning, memPersData);
}

QString TdlgFileGenderSelection::WarningText(int fileState)
{
    QStringList lines{QStringLiteral("Seit der Programmversion 3.1.15 kennzeichnet"),
                      QStringLiteral("das vierte Zeichen des Dateinamens das Geschlecht"),
                      QStringLiteral("des Probanden (\"m\" oder \"w\")."), QString()};
    // States 0 and 1 cover a file whose name lacks the gender and must be renamed; states 2 and 3
    // cover an assignment that is not yet unique.
    switch (fileState) {
    case 0:
        lines << QStringLiteral("Die von Ihnen gewählte Datei enthält dies ")
              << QStringLiteral("noch nicht und muß deshalb umbenannt werden.")
              << QStringLiteral("Bitte geben Sie im Hauptmenü biographische Angaben an, um ")
              << QStringLiteral("die Zuordnung eindeutig zu machen. ");
        break;
    case 1:
        lines << QStringLiteral("Die von Ihnen gewählte Datei enthält dies ")
              << QStringLiteral("noch nicht und muß deshalb umbenannt werden.")
              << QStringLiteral("Die Datei für die biographischen Angaben wird ebenfalls umbenannt.");
        break;
    case 2:
        lines << QStringLiteral("Da Sie im Hauptmenü noch keine biographischen Angaben für den")
              << QStringLiteral("Probanden angelegt haben, ist die Zuordnung nicht eindeutig.")
              << QStringLiteral("Bitte geben Sie für den Probanden biographische Angaben an, um ")
              << QStringLiteral("die Zuordnung eindeutig zu machen. ");
        break;
    case 3:
        lines << QStringLiteral("Da die Datei für die biographischen Angaben noch nicht")
              << QStringLiteral("umbenannt ist, ist die Zuordnung nicht eindeutig.")
              << QStringLiteral("Die Umbenennung dieser Datei erfolgt nach diesem Arbeitsschritt.");
        break;
    // Any state outside 0 to 3 throws.
    default: throw EMerlaError(QStringLiteral("TdlgFileGenderSelection.Open: illegal gdrFileState!"));
    }
    lines << QString() << QStringLiteral("Bitte prüfen und bestätigen Sie diese Einstellungen.");
    return lines.join(QStringLiteral("\r\n"));
}

int TdlgFileGenderSelection::Open(const QString& fileName, const tpPersData& header, const QString& dataDirectory,
                                  int fileState)
{
    // An unknown state stops before anything is shown.
    const QString warning = WarningText(fileState);
    OldFileName = fileName;
    DataDirectory = dataDirectory;
    const QString lineEnd = QStringLiteral("\r\n");
    memPersData->setPlainText(QStringLiteral("Datei: ") + fileName + lineEnd + header.LastName + QStringLiteral(", ")
                              + header.FirstName + lineEnd + QStringLiteral("Datensatz: ") + fileName + lineEnd
                              + QStringLiteral("Geboren am: ") + FormatDate(DaysToDate(header.DoB)) + lineEnd
                              + QStringLiteral("Interview vom: ") + FormatDate(DaysToDate(header.DoI)));
    SetGender(header.Gender);
    memWarning->setPlainText(warning);
    // The flag is true for states 2 and 3, the two whose warning says the assignment is not
    // unique.
    edCaseAttrib->setText(RecordTagOf(fileName, fileState == 2 || fileState == 3));
    UpdateNewName();
    rbMale->setFocus();
    return Dialogs().RunModal(*this);
}

void TdlgFileGenderSelection::SetGender(int gender)
{
    if (gender == 1 || gender == 2) {
        // Gender 1 or 2 checks the button with that id in rgGender.
        rgGender->button(gender)->setChecked(true);
        return;
    }
    // An exclusive group does not allow its checked button to be unchecked, so exclusivity is
    // turned off while both buttons are cleared. With no gender, UpdateNewName, which Open calls
    // next, leaves the name empty and OK disabled.
    rgGender->setExclusive(false);
    rbMale->setChecked(false);
    rbFemale->setChecked(false);
    rgGender->setExclusive(true);
}

void TdlgFileGenderSelection::UpdateNewName()
{
    // checkedId is -1 while no button is checked; max turns that into 0, which means no gender.
    const int gender = std::max(rgGender->checkedId(), 0);
    // The first three characters of the old name are kept, and the gender and the tag are composed
    // around them.
    NewName = gender != 0 ? ComposeCaseFileName(OldFileName.left(3), gender, edCaseAttrib->text()) : QString();
    btOk->setEnabled(gender != 0);
    edNewFileName->setText(NewName);
}

void TdlgFileGenderSelection::btOkClick()
{
    // No gender, no name: nothing is accepted.
    if (NewName.isEmpty())
        return;
    // A new name that equals the old one apart from case is the file itself, so the existence
    // check is skipped for it.
    if (NewName.compare(OldFileName, Qt::CaseInsensitive) != 0 && CaseFileExists(DataDirectory, NewName)) {
        Dialogs().Inform(QStringLiteral("Eine Datei mit dem gewählten Namen existiert bereits. Bitte ändern Sie "
                                        "das Dateikennzeichen. "),
                         QStringLiteral("Wahl des Geschlechts"));
        // The dialog stays open so that the tag can be changed, and changing it produces a new
        // name.
        return;
    }
    accept();
}
