/*
 * Builds the Pilot screen: three upper-case fields for the pilot's name, id and number, a Save
 * button, and a language list. FormShow loads the fields from the general section of the settings,
 * with names::kNoPilotValue for anything missing. BSaveClick writes them back. A language is
 * stored as soon as it is picked, through StoreLanguage, the same call the main window's Language
 * menu makes. The screen then shows a note that the change takes effect at the next start.
 */
#include "ui/tfpilot.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "core/error.h"
#include "core/messages.h"
#include "core/names.h"
#include "settings/settings_file.h"
#include "ui/icons.h"
#include "ui/language.h"
#include "ui/latin1.h"
#include "ui/message_box.h"
#include "ui/upper_case_edit.h"

namespace kestrova::ui {

namespace {

constexpr const char* kSection = names::kGeneral;

// Each field takes two grid rows, caption above edit: field 2 puts its caption in row 4 and its
// edit in row 5.
UpperCaseEdit* AddField(QGridLayout* grid, int row, const QString& label, const QString& name, QWidget* parent) {
    auto* caption = new QLabel(label, parent);
    auto* edit = new UpperCaseEdit(parent);
    edit->setObjectName(name);
    edit->setMinimumWidth(260);
    caption->setBuddy(edit);
    grid->addWidget(caption, row * 2, 0);
    grid->addWidget(edit, row * 2 + 1, 0);
    return edit;
}

}  // namespace

TFPilot::TFPilot(const ScreenServices& services, QWidget* area)
    : Screen(TranslatedMessage(msg::kCaptionPilotInformations), area), settings_(services.settings) {
    // Column 1 holds the title, fields, button and language list; column 0 holds only the icon.
    // Stretching row 4 and column 2 keeps everything packed at the top left.
    auto* outer = new QGridLayout(this);
    outer->setContentsMargins(24, 20, 24, 20);

    auto* heading = new QLabel(this);
    heading->setPixmap(DrawnIcon(IconKind::Pilot).pixmap(48, 48));
    auto* title = new QLabel(windowTitle(), this);
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    titleFont.setBold(true);
    title->setFont(titleFont);
    outer->addWidget(heading, 0, 0);
    outer->addWidget(title, 0, 1);

    auto* fields = new QGridLayout;
    fields->setVerticalSpacing(4);
    EPilot = AddField(fields, 0, tr("Pilot Name "), QStringLiteral("EPilot"), this);
    EId = AddField(fields, 1, tr("Pilot Id"), QStringLiteral("EId"), this);
    EPilotN = AddField(fields, 2, tr("Pilot #"), QStringLiteral("EPilotN"), this);
    outer->addLayout(fields, 1, 1);

    BSave = new QPushButton(tr("Save"), this);
    BSave->setObjectName(QStringLiteral("BSave"));
    outer->addWidget(BSave, 2, 1, Qt::AlignLeft);

    auto* language = new QGridLayout;
    language->setVerticalSpacing(4);
    auto* languageLabel = new QLabel(tr("Language"), this);
    CLanguage = new QComboBox(this);
    CLanguage->setObjectName(QStringLiteral("CLanguage"));
    // Each item carries its setting string as data, so FormShow can find the stored choice with
    // findData.
    for (const LanguageChoice& choice : LanguageChoices()) CLanguage->addItem(choice.name, choice.setting);
    languageLabel->setBuddy(CLanguage);
    LanguageNote = new QLabel(tr("The language changes at the next start."), this);
    LanguageNote->setObjectName(QStringLiteral("LanguageNote"));
    LanguageNote->hide();
    language->addWidget(languageLabel, 0, 0);
    language->addWidget(CLanguage, 1, 0);
    language->addWidget(LanguageNote, 2, 0);
    outer->addLayout(language, 3, 1);

    outer->setRowStretch(4, 1);
    outer->setColumnStretch(2, 1);
    connect(BSave, &QPushButton::clicked, this, &TFPilot::BSaveClick);
    // activated fires only on a user's choice, not when FormShow calls setCurrentIndex, so loading
    // the screen never stores a language.
    connect(CLanguage, &QComboBox::activated, this, &TFPilot::CLanguageSelect);
}

// Everything is read afresh each time, so a language picked from the main window's menu shows
// here. A stored value that matches no item selects the first entry.
void TFPilot::FormShow() {
    EPilot->setText(ToQString(settings_.ReadSetting(kSection, names::kPilot, names::kNoPilotValue)));
    EId->setText(ToQString(settings_.ReadSetting(kSection, names::kPilotId, names::kNoPilotValue)));
    EPilotN->setText(ToQString(settings_.ReadSetting(kSection, names::kPilotNumber, names::kNoPilotValue)));
    const int language =
        CLanguage->findData(ToQString(settings_.ReadSetting(names::kGeneral, names::kLanguage, "")));
    CLanguage->setCurrentIndex(language < 0 ? 0 : language);
}

// The three values are written in order. If one write throws, the ones before it stay written, the
// error is shown, and no status line appears.
void TFPilot::BSaveClick() {
    try {
        settings_.WriteSetting(kSection, names::kPilot, ToBytes(EPilot->text()));
        settings_.WriteSetting(kSection, names::kPilotId, ToBytes(EId->text()));
        settings_.WriteSetting(kSection, names::kPilotNumber, ToBytes(EPilotN->text()));
        ReportStatus(tr("Pilot information saved: the next log carries it"));
    } catch (const Error& e) {
        ShowErrorMessage(this, e.what());
    }
}

// When storing fails, the return skips showing the note, so it keeps its earlier state.
void TFPilot::CLanguageSelect(int index) {
    try {
        StoreLanguage(settings_, CLanguage->itemData(index).toString());
    } catch (const Error& e) {
        ShowErrorMessage(this, e.what());
        return;
    }
    LanguageNote->show();
}

}  // namespace kestrova::ui
