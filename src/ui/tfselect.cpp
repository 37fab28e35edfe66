#include "ui/tfselect.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/error.h"
#include "core/messages.h"
#include "flights/flights_table.h"
#include "flights/prepare_log.h"
#include "navlog/layout.h"
#include "platform/platform.h"
#include "ui/dialog_folders.h"
#include "ui/language.h"
#include "settings/settings_file.h"
#include "ui/latin1.h"
#include "ui/message_box.h"
#include "ui/tdm.h"
#include "ui/widget_kit.h"

namespace kestrova::ui {

namespace {

QString RealBrowse(QWidget* parent, const QString& dir, const QStringList& filters, int current) {
    QFileDialog dialog(parent, QString(), dir);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.value(current));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().first();
}

std::optional<QString> RealInputBox(QWidget* parent, const QString& caption, const QString& prompt,
                                    const QString& preset) {
    bool ok = false;
    const QString text = QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, preset, &ok);
    if (!ok) return std::nullopt;
    return text;
}

}  // namespace

QStringList TFSelect::DialogFilters() {
    return {tr("Text Files (*.txt)"), tr("Planner (*.pln)")};
}

TFSelect::TFSelect(const ScreenServices& services, QWidget* area)
    : Screen(TranslatedMessage(msg::kCaptionSelectPlan), area), services_(services), browse_(RealBrowse),
      inputBox_(RealInputBox) {
    LMDRADIOItems = new QButtonGroup(this);
    // Two columns, FlightPlanner checked.
    LMDRADIO = RadioGroup(this, QStringLiteral("LMDRADIO"), tr("Planner"),
                          {QStringLiteral("FlightPlanner"), QStringLiteral("WinPlannner")}, LMDRADIOItems, 2);
    // The planner names stay whole; the file field gives way instead.
    LMDRADIO->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);

    CheckDb = new QCheckBox(tr("Save To DbFlights"), this);
    CheckDb->setObjectName(QStringLiteral("CheckDb"));

    FileOpen = new QLineEdit(this);
    FileOpen->setObjectName(QStringLiteral("FileOpen"));
    FileOpen->setAccessibleName(tr("Navlog file"));
    FileOpen->setMinimumWidth(120);
    FileOpenBrowse = IconButton(this, QStringLiteral("FileOpenBrowse"), tr("Browse"),
                                QStyle::SP_DirOpenIcon, QSize(24, 24));
    LMDButton1 = IconButton(this, QStringLiteral("LMDButton1"), tr("Search File"),
                            QStyle::SP_FileDialogContentsView, QSize(24, 24));
    LMDSpeedButton1 = IconButton(this, QStringLiteral("LMDSpeedButton1"), tr("Prepare Log"),
                                 QStyle::SP_DialogApplyButton, QSize(24, 24));

    s = new QPlainTextEdit(this);
    s->setObjectName(QStringLiteral("s"));
    s->setAccessibleName(tr("Navigation log"));
    s->setLineWrapMode(QPlainTextEdit::NoWrap);
    s->setFont(FixedFont());
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->hide();

    auto* row = new QHBoxLayout;
    row->addWidget(LMDRADIO);
    row->addWidget(CheckDb);
    auto* file = new QHBoxLayout;
    file->setSpacing(0);
    file->addWidget(FileOpen, 1);
    file->addWidget(FileOpenBrowse);
    row->addLayout(file, 1);
    row->addWidget(LMDButton1);
    row->addWidget(LMDSpeedButton1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(s, 1);

    connect(LMDRADIOItems, &QButtonGroup::idClicked, this, &TFSelect::LMDRADIOChange);
    connect(FileOpen, &QLineEdit::textChanged, this, &TFSelect::FileOpenChange);
    connect(FileOpen, &QLineEdit::returnPressed, this, &TFSelect::FileOpenReturnPressed);
    connect(FileOpenBrowse, &QToolButton::clicked, this, &TFSelect::FileOpenBrowseClick);
    connect(LMDButton1, &QToolButton::clicked, this, &TFSelect::LMDButton1Click);
    connect(LMDSpeedButton1, &QToolButton::clicked, this, &TFSelect::LMDSpeedButton1Click);
}

void TFSelect::FormShow() {
    dialogDirectory_ = LastFolder(services_.settings, QStringLiteral("OpenNavlog"),
                                  PathText(services_.workingDirectory));
}

void TFSelect::LMDRADIOChange(int item) {
    // Each planner's own files come first in the dialog.
    filterIndex_ = item == kFlightPlanner ? 1 : 0;
}

void TFSelect::FileOpenBrowseClick() {
    const QString chosen = browse_(this, dialogDirectory_, DialogFilters(), filterIndex_);
    if (chosen.isEmpty()) return;
    KeepFolder(services_.settings, QStringLiteral("OpenNavlog"), chosen);
    dialogDirectory_ = QFileInfo(chosen).absolutePath();
    {
        const QSignalBlocker quiet(FileOpen);
        FileOpen->setText(chosen);
    }
    LoadConfirmed(chosen);
}

void TFSelect::FileOpenChange(const QString& text) {
    // A name still being typed is no error: "Cannot open file" waits for Enter.
    if (!navlog::LoadPlannerTextIfReadable(state_, PathBytes(text))) return;
    loadedName_ = text;
    ShowState();
}

void TFSelect::FileOpenReturnPressed() {
    if (!FileOpen->text().isEmpty()) LoadConfirmed(FileOpen->text());
}

bool TFSelect::LoadConfirmed(const QString& name) {
    try {
        navlog::LoadPlannerText(state_, PathBytes(name));
    } catch (const Error&) {
        // The name as the pilot gave it, not the resolved path.
        ShowErrorMessage(this, msg::Format(msg::kCannotOpenFile, ToBytes(name)));
        return false;
    }
    loadedName_ = name;
    ShowState();
    return true;
}

void TFSelect::ShowState() {
    Memo->setPlainText(LinesToText(state_.Memo));
    s->setPlainText(LinesToText(state_.s));
}

void TFSelect::LMDSpeedButton1Click() {
    // A name typed but never readable is confirmed here; the one already
    // loaded is not loaded again (a FlightPlanner log replaced its text).
    const QString name = FileOpen->text();
    if (!name.isEmpty() && name != loadedName_ && !LoadConfirmed(name)) return;
    const navlog::Planner planner =
        LMDRADIOItems->checkedId() == kFlightPlanner ? navlog::Planner::FlightPlanner : navlog::Planner::WinPlanner;
    std::string storedId;
    try {
        // What the pilot typed into the shown text is what the FlightPlanner
        // reader looks at first.
        std::vector<std::string> typed = TextToLines(s->toPlainText());
        // A store that cannot succeed is known before the typed text is taken.
        if (CheckDb->isChecked()) services_.dm.ClientDataSet1().CheckOpen();
        state_.s = std::move(typed);
        const LocaleFormats locale = platform::CurrentLocaleFormats();
        // The pilot data as saved now, as `kestrova-cli prepare` reads them:
        // a change on the Pilot screen reaches the very next log.
        const AppContext context = LoadApplicationContext(services_.settings, services_.context.workingDirectory);
        PrepareAndStoreLog(state_, planner, context, locale, navlog::DateText(platform::CurrentDateTime(), locale),
                           CheckDb->isChecked() ? &services_.dm.ClientDataSet1() : nullptr, [this, &storedId] {
                               ShowState();  // the log is there before the ID is asked
                               storedId = AskFlightId();
                               return storedId;
                           });
    } catch (const Error& e) {
        ShowState();  // a failed reader may have built part of the log
        ShowErrorMessage(this, e.what());
        return;
    }
    ShowState();
    ReportStatus(CheckDb->isChecked() ? tr("Report.log written; flight %1 stored").arg(ToQString(storedId))
                                      : tr("Report.log written"));
}

std::string TFSelect::AskFlightId() {
    const std::optional<QString> answer = inputBox_(this, TranslatedMessage(msg::kCaptionInsertFlightId),
                                                    TranslatedMessage(msg::kPromptFlightId), ToQString(msg::kPresetFlightId));
    // A cancelled box keeps the preset as the ID.
    return answer ? ToBytes(*answer) : std::string(msg::kPresetFlightId);
}

}  // namespace kestrova::ui
