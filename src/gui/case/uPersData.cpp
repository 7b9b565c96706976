#include "gui/case/uPersData.h"
#include "gui/common/uDialogParts.h"

#include "gui/common/uDialogService.h"
#include "gui/case/uFileselection.h"
#include "gui/case/uMaskValidator.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

const QString UsedUpCaseNumber = QStringLiteral("---");

QLineEdit* AddEdit(QWidget* parent, QFormLayout* form, const QString& name, const QString& label)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    auto* caption = new QLabel(label, parent);
    caption->setBuddy(edit);
    edit->setAccessibleName(label);
    form->addRow(caption, edit);
    return edit;
}

}  // namespace

TdlgPersData::TdlgPersData(TSession& session, QWidget* parent) : QDialog(parent), Session(session)
{
    setObjectName(QStringLiteral("dlgPersData"));
    setWindowTitle(QStringLiteral("MERLA für Windows - Persönliche Angaben"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);

    auto* top = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    top->addLayout(form);
    edName = AddEdit(this, form, QStringLiteral("edName"), QStringLiteral("Nachname:"));
    edSurname = AddEdit(this, form, QStringLiteral("edSurname"), QStringLiteral("Vorname:"));
    edDoB = AddEdit(this, form, QStringLiteral("edDoB"), QStringLiteral("Geburtsdatum:"));
    edDoI = AddEdit(this, form, QStringLiteral("edDoI"), QStringLiteral("Tag des Interviews:"));
    edCaseNb = AddEdit(this, form, QStringLiteral("edCaseNb"), QStringLiteral("Laufende Fallnr.:"));
    for (QLineEdit* date : {edDoB, edDoI}) {
        // Day and month with an optional first digit, a four-digit year.
        date->setInputMask(QStringLiteral("90.90.0000;_"));
    }
    // A validator rather than an input mask: the preset "---" for used-up
    // numbers must be shown and removable.
    edCaseNb->setValidator(new TMaskValidator(3, TMaskValidator::TAllow::CaseNumber, edCaseNb));

    const TGenderChoice gender = MakeGenderChoice(this);
    QGroupBox* genderBox = gender.Box;
    rbMale = gender.rbMale;
    rbFemale = gender.rbFemale;
    rgGender = gender.rgGender;
    form->addRow(genderBox);

    edCaseAttrib = AddEdit(this, form, QStringLiteral("edCaseAttrib"), QStringLiteral("Datensatzkennzeichen"));
    edCaseAttrib->setValidator(new TMaskValidator(4, TMaskValidator::TAllow::RecordTag, edCaseAttrib));
    edFileNameEntry = AddEdit(this, form, QStringLiteral("edFileNameEntry"), QStringLiteral("Ursprungsdatei:"));
    edFileNameEntry->setReadOnly(true);
    edFileNameEntry->setEnabled(false);

    auto* takeOver = new QGroupBox(QStringLiteral("Angaben übernehmen"), this);
    takeOver->setObjectName(QStringLiteral("gbTakeOver"));
    auto* takeOverLayout = new QHBoxLayout(takeOver);
    btFromList = new QPushButton(QStringLiteral("Aus &Liste"), takeOver);
    btFromList->setObjectName(QStringLiteral("btFromList"));
    btFromCase = new QPushButton(QStringLiteral("Aus geöffnetem &Fall"), takeOver);
    btFromCase->setObjectName(QStringLiteral("btFromCase"));
    takeOverLayout->addWidget(btFromList);
    takeOverLayout->addWidget(btFromCase);
    top->addWidget(takeOver);
    top->addWidget(BuildAnsweredWhere());

    const TClosingButtons closing =
        AddClosingButtons(this, top, QStringLiteral("Über&nehmen"), QStringLiteral("A&bbrechen"));
    btOk = closing.btOk;
    btCancel = closing.btCancel;

    ConnectHandler(btOk, &QPushButton::clicked, this, &TdlgPersData::btOkClick);
    ConnectHandler(btFromList, &QPushButton::clicked, this, &TdlgPersData::btFromListClick);
    ConnectHandler(btFromCase, &QPushButton::clicked, this, &TdlgPersData::btFromCaseClick);
    for (QLineEdit* edit : {edCaseNb, edCaseAttrib})
        connect(edit, &QLineEdit::textChanged, this, &TdlgPersData::UpdateSourcePreview);
    connect(rgGender, &QButtonGroup::idClicked, this, &TdlgPersData::UpdateSourcePreview);

    setTabOrder(edName, edSurname);
    setTabOrder(edSurname, edDoB);
    setTabOrder(edDoB, edDoI);
    setTabOrder(edDoI, edCaseNb);
    setTabOrder(edCaseNb, rbMale);
    setTabOrder(rbMale, rbFemale);
    setTabOrder(rbFemale, edCaseAttrib);
    setTabOrder(edCaseAttrib, btFromList);
    setTabOrder(btFromList, btFromCase);
    setTabOrder(btFromCase, rbHere);
    setTabOrder(rbHere, rbSecondDevice);
    setTabOrder(rbSecondDevice, btOk);
    setTabOrder(btOk, btCancel);
}

QGroupBox* TdlgPersData::BuildAnsweredWhere()
{
    gbAnsweredWhere = new QGroupBox(QStringLiteral("Fragebogen beantworten"), this);
    gbAnsweredWhere->setObjectName(QStringLiteral("gbAnsweredWhere"));
    auto* layout = new QHBoxLayout(gbAnsweredWhere);
    rbHere = new QRadioButton(QStringLiteral("&hier"), gbAnsweredWhere);
    rbHere->setObjectName(QStringLiteral("rbHere"));
    rbSecondDevice = new QRadioButton(QStringLiteral("am &Zweitgerät"), gbAnsweredWhere);
    rbSecondDevice->setObjectName(QStringLiteral("rbSecondDevice"));
    layout->addWidget(rbHere);
    layout->addWidget(rbSecondDevice);
    layout->addStretch(1);
    rbHere->setChecked(true);
    return gbAnsweredWhere;
}

bool TdlgPersData::OnSecondDevice() const { return Mode == 0 && rbSecondDevice->isChecked(); }

int TdlgPersData::Execute(TDataClass& target)
{
    // Already open for another case: that case stays the one the dialog
    // works on (a second exec would return at once and leave the dialog
    // pointing at a case that no longer exists).
    if (isVisible())
        return QDialog::Rejected;
    TargetCase = &target;
    return Dialogs().RunModal(*this);
}

void TdlgPersData::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        RunHandler([this] { FormShow(); });
}

void TdlgPersData::FormShow()
{
    edName->setFocus();
    gbAnsweredWhere->setVisible(Mode == 0);
    switch (Mode) {
    case 0:
        btFromList->setEnabled(true);
        btFromCase->setEnabled(!OpenCaseFileName.isEmpty());
        edName->clear();
        edSurname->clear();
        edDoB->clear();
        edCaseAttrib->clear();
        BioData = TBioRecord{};
        rbHere->setChecked(true);
        edDoI->setText(FormatDate(QDate::currentDate()));
        edCaseNb->setText(Session.ProposeCaseNumber());
        UpdateSourcePreview();
        break;
    case 1: {
        btFromList->setEnabled(false);
        btFromCase->setEnabled(false);
        const TDataClass& open = *Session.Data;
        FillPersonFields(open.PersData);
        BioData = BioRecordOf(open);
        edDoI->setText(FormatDate(DaysToDate(open.PersData.DoI)));
        edCaseAttrib->setText(RecordTagOf(open.PersData.FileName));
        edFileNameEntry->setText(open.PersData.SourceFileName);
        break;
    }
    default:
        btFromList->setEnabled(false);
        btFromCase->setEnabled(false);
        break;
    }
}

void TdlgPersData::FillFromFile(const QString& fileName)
{
    TErrorListClass errors;
    const tpPersData header = Session.Data->ReadCaseHeader(Session.Data->GetCaseDirectory() + fileName, errors);
    ReportErrors(errors);
    FillPersonFields(header);
    edDoI->setText(FormatDate(DaysToDate(header.DoI)));
    edCaseAttrib->setText(RecordTagOf(fileName));
    edFileNameEntry->setText(header.SourceFileName);
}

void TdlgPersData::FillPersonFields(const tpPersData& header)
{
    edName->setText(header.LastName);
    edSurname->setText(header.FirstName);
    edDoB->setText(FormatDate(DaysToDate(header.DoB)));
    SetGender(header.Gender);
    edCaseNb->setText(header.FileName.left(3).toLower());
    UpdateSourcePreview();
}

int TdlgPersData::SelectedGender() const { return std::max(rgGender->checkedId(), 0); }

void TdlgPersData::SetGender(int gender)
{
    if (gender == 1 || gender == 2) {
        rgGender->button(gender)->setChecked(true);
        return;
    }
    // An exclusive group never unchecks its last button on its own.
    rgGender->setExclusive(false);
    rbMale->setChecked(false);
    rbFemale->setChecked(false);
    rgGender->setExclusive(true);
}

void TdlgPersData::UpdateSourcePreview()
{
    if (Mode != 0)
        return;
    const QString number = edCaseNb->text();
    edFileNameEntry->setText(IsValidCaseNumber(number) && SelectedGender() != 0
                                 ? ComposeCaseFileName(number, SelectedGender(), edCaseAttrib->text())
                                 : QString());
}

void TdlgPersData::btFromCaseClick()
{
    const TDataClass& open = *Session.Data;
    FillPersonFields(open.PersData);
    BioData = BioRecordOf(open);
}

void TdlgPersData::btFromListClick()
{
    if (!FileSelection)
        return;
    FileSelection->Mode = 3;
    const int result = Dialogs().RunModal(*FileSelection);
    FileSelection->Mode = 0;
    if (result != QDialog::Accepted || FileSelection->ChosenFileName.isEmpty())
        return;
    TDataClass chosen(Session.Options);
    chosen.DataDirectory = Session.Data->GetCaseDirectory();
    TErrorListClass errors;
    chosen.LoadCase(FileSelection->ChosenFileName, &errors);
    ReportErrors(errors);
    FillPersonFields(chosen.PersData);
    BioData = BioRecordOf(chosen);
}

void TdlgPersData::btOkClick()
{
    if (!TargetCase)
        return;
    const int gender = SelectedGender();
    if (gender == 0)
        throw EMerlaError(QStringLiteral("Bitte wählen Sie das Geschlecht!"));
    const QDate interview = ParseEnteredDate(edDoI->text());
    const QDate birth = ParseEnteredDate(edDoB->text());
    const QString number = edCaseNb->text();
    if (number == UsedUpCaseNumber)
        throw EMerlaError(QStringLiteral("Die Fallnummern 001 bis 999 sind alle vergeben. Bitte geben Sie "
                                         "eine freie Fallnummer aus drei Buchstaben oder Ziffern ein!"));
    if (!IsValidCaseNumber(number))
        throw EMerlaError(QStringLiteral("Die laufende Fallnummer muss aus genau drei Buchstaben oder "
                                         "Ziffern bestehen!"));
    // The field separator of the header line would break the case file.
    for (const QLineEdit* edit : {edName, edSurname})
        if (edit->text().contains(QChar(0x00A7)))
            throw EMerlaError(QStringLiteral("Namen dürfen das Zeichen \u00A7 nicht enthalten!"));

    const QString newName = ComposeCaseFileName(number, gender, edCaseAttrib->text());
    const bool nameChanges = Mode == 0 || newName.compare(TargetCase->PersData.FileName, Qt::CaseInsensitive) != 0;
    if (nameChanges && CaseFileExists(TargetCase->GetCaseDirectory(), newName)) {
        Dialogs().Inform(QStringLiteral("Die Datei existiert bereits. Bitte wählen Sie ein anderes "
                                        "Datensatzkennzeichen oder eine andere Fallnummer."),
                         MessageCaption);
        return;
    }

    BirthDate = birth;
    InterviewDate = interview;
    tpPersData& header = TargetCase->PersData;
    header.LastName = edName->text();
    header.FirstName = edSurname->text();
    header.DoB = DateToDays(birth);
    header.DoI = DateToDays(interview);
    header.Gender = std::uint8_t(gender);
    header.FileName = newName;
    header.SourceFileName = newName;
    if (Mode == 0) {
        TargetCase->ClearCase();
        header.SourceFileName = newName;
        GiveBioRecord(*TargetCase, BioData);
    }
    accept();
}
