/*
 * Conversion screen: a plan file is picked through a file dialog or typed into FEdit, viewed in
 * the memo, and converted by ConvertPlan into the format chosen under To. The From choice sets the
 * plan source and the filter the browse dialog opens on; OpenPlan sets the source from the file's
 * suffix. After a conversion the result is viewed, unless binary, and a save dialog offers to copy
 * it elsewhere. The browse and save folders are remembered in the settings under "OpenPlan" and
 * "SaveRoute", and both dialogs run through replaceable function members.
 */
#include "ui/tfconvert.h"

#include <exception>
#include <vector>

#include <QButtonGroup>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "conversion/conversions.h"
#include "core/error.h"
#include "core/messages.h"
#include "platform/platform.h"
#include "ui/icons.h"
#include "ui/dialog_folders.h"
#include "ui/language.h"
#include "ui/latin1.h"
#include "ui/message_box.h"
#include "ui/widget_kit.h"

namespace kestrova::ui {

namespace {

// Marked for translation here and translated where it is used; its three pairs give filters 0 to
// 2. kSaveFilter's four pairs follow the order of the To buttons.
constexpr const char* kBrowseFilter =
    QT_TRANSLATE_NOOP("kestrova::ui::TFConvert", "All files (*.*)|*.*|FlightPlanner(*.fpf)|*.fpf|WinPlanner(*.*)|*.flt");
constexpr const char* kSaveFilter = "ACS-GPS|*.prg|GPS|*.txt|FSNavigator|*.fsn|FS2000|*.pln";

// "Name|mask|Name|mask" as Qt name filters. Qt takes the mask from the last
// parentheses, so a name whose own parentheses differ from its mask
// ("WinPlanner(*.*)" listing *.flt) gets the mask added.
QStringList NameFilters(const QString& pairs) {
    // Example: "FlightPlanner(*.fpf)|*.fpf" stays "FlightPlanner(*.fpf)", "WinPlanner(*.*)|*.flt"
    // becomes "WinPlanner(*.*) (*.flt)", "ACS-GPS|*.prg" becomes "ACS-GPS (*.prg)". A last name
    // without a mask is dropped.
    const QStringList parts = pairs.split('|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& name = parts[i];
        const QString& mask = parts[i + 1];
        filters << (name.endsWith("(" + mask + ")") ? name : name + " (" + mask + ")");
    }
    return filters;
}

QString RunFileDialog(QWidget* parent, const FileDialogRequest& request, QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent);
    dialog.setObjectName(request.objectName);
    dialog.setAcceptMode(mode);
    // Open mode accepts only an existing file; save mode accepts any name.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setDirectory(request.directory);
    dialog.setNameFilters(request.filters);
    dialog.selectNameFilter(request.selectedFilter);
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
    // A cancel, or an accept with no file, gives an empty string.
    if (dialog.exec() != QDialog::Accepted) return QString();
    return dialog.selectedFiles().value(0);
}

}  // namespace

TFConvert::TFConvert(const ScreenServices& services, QWidget* area)
    : Screen(TranslatedMessage(msg::kCaptionConversionBlock), area),
      workingDirectory_(services.workingDirectory),
      settings_(services.settings) {
    // Held as function members so another implementation can answer instead of a real dialog.
    openDialog = [this](const FileDialogRequest& r) { return RunFileDialog(this, r, QFileDialog::AcceptOpen); };
    saveDialog = [this](const FileDialogRequest& r) { return RunFileDialog(this, r, QFileDialog::AcceptSave); };

    LMDSimpleLabel1 = new QLabel(tr("Load Plan to convert"), this);
    LMDSimpleLabel1->setObjectName(QStringLiteral("LMDSimpleLabel1"));
    FEdit = new QLineEdit(this);
    FEdit->setObjectName(QStringLiteral("FEdit"));
    LMDSimpleLabel1->setBuddy(FEdit);
    FEditBrowse = new QToolButton(this);
    FEditBrowse->setObjectName(QStringLiteral("FEditBrowse"));
    FEditBrowse->setText(QStringLiteral("..."));
    FEditBrowse->setToolTip(tr("Browse"));
    FEditBrowse->setAccessibleName(tr("Browse"));
    LMDSpeedButton2 = IconButton(this, QStringLiteral("LMDSpeedButton2"), tr("View File"),
                                 QStyle::SP_FileDialogContentsView, QSize(24, 24));

    fromItems_ = new QButtonGroup(this);
    FromRadio = RadioGroup(this, QStringLiteral("FromRadio"), tr("From"),
                           {QStringLiteral("FlightPlanner"), QStringLiteral("Winplanner")}, fromItems_);
    toItems_ = new QButtonGroup(this);
    ToRadio = RadioGroup(this, QStringLiteral("ToRadio"), tr("To"),
                         {QStringLiteral("ACS-GPS"), QStringLiteral("GPS"), QStringLiteral("FSNAVIGATOR"),
                          QStringLiteral("FS2000-PLAN")},
                         toItems_);

    LMDSpeedButton1 = new QToolButton(this);
    LMDSpeedButton1->setObjectName(QStringLiteral("LMDSpeedButton1"));
    LMDSpeedButton1->setText(tr("Convert"));
    LMDSpeedButton1->setIcon(DrawnIcon(IconKind::ConvertFlight));
    LMDSpeedButton1->setIconSize(QSize(32, 32));
    LMDSpeedButton1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    LMDSpeedButton1->setMinimumWidth(90);

    LMDMemo1 = new QPlainTextEdit(this);
    LMDMemo1->setObjectName(QStringLiteral("LMDMemo1"));
    LMDMemo1->setAccessibleName(tr("Plan and route view"));
    LMDMemo1->setReadOnly(true);
    LMDMemo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    LMDMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont memoFont = FixedFont();
    memoFont.setFixedPitch(true);
    memoFont.setPixelSize(16);
    memoFont.setItalic(true);
    LMDMemo1->setFont(memoFont);
    QPalette memoColours = LMDMemo1->palette();
    memoColours.setColor(QPalette::Text, Qt::black);
    LMDMemo1->setPalette(memoColours);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(FEdit, 1);
    fileRow->addWidget(FEditBrowse);
    fileRow->addWidget(LMDSpeedButton2);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(16, 12, 16, 12);
    grid->addWidget(LMDSimpleLabel1, 0, 0, 1, 4);
    grid->addLayout(fileRow, 1, 0, 1, 4);
    grid->addWidget(FromRadio, 2, 0, Qt::AlignTop);
    grid->addWidget(ToRadio, 2, 1, Qt::AlignTop);
    grid->addWidget(LMDSpeedButton1, 2, 2, Qt::AlignCenter);
    grid->setColumnStretch(3, 1);
    grid->addWidget(LMDMemo1, 3, 0, 1, 4);
    grid->setRowStretch(3, 1);

    connect(FEditBrowse, &QToolButton::clicked, this, &TFConvert::FEditBrowseClick);
    connect(LMDSpeedButton2, &QToolButton::clicked, this, &TFConvert::LMDSpeedButton2Click);
    connect(LMDSpeedButton1, &QToolButton::clicked, this, &TFConvert::LMDSpeedButton1Click);
    // idToggled fires for the button that goes off too; only the one that goes on is handled, so
    // FromRadioChange runs once per change.
    connect(fromItems_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked) FromRadioChange();
    });
}

// QButtonGroup gives -1 when no button is checked.
int TFConvert::FromItemIndex() const { return fromItems_->checkedId(); }
int TFConvert::ToItemIndex() const { return toItems_->checkedId(); }

void TFConvert::FormShow() {
    // Read again on each showing, falling back to the working directory when nothing is stored.
    browseDirectory_ = LastFolder(settings_, QStringLiteral("OpenPlan"), PathText(workingDirectory_));
}

// One-based index into the browse filters: FlightPlanner, 0, gives 2 and WinPlanner, 1, gives 3,
// skipping "All files".
void TFConvert::FromRadioChange() { browseFilterIndex_ = FromItemIndex() + 2; }

void TFConvert::FEditBrowseClick() {
    // Opening the dialog on a field that names a file makes that file the
    // dialog's name, even when the pilot then cancels.
    const QString typed = FEdit->text();
    if (!typed.isEmpty() && QFileInfo(typed).isFile()) browseFileName_ = typed;
    const QStringList filters = NameFilters(tr(kBrowseFilter));
    const FileDialogRequest request{QStringLiteral("FEdit"), browseDirectory_, filters,
                                    filters.value(browseFilterIndex_ - 1), QString(), browseFileName_};
    // An empty result means cancel: the folder, name and field stay as they were.
    const QString picked = openDialog(request);
    if (picked.isEmpty()) return;
    KeepFolder(settings_, QStringLiteral("OpenPlan"), picked);
    browseDirectory_ = QFileInfo(picked).absolutePath();
    browseFileName_ = picked;
    FEdit->setText(picked);
}

bool TFConvert::OpenPlan(const QString& path) {
    // The .flt suffix is matched in any case; checking the button goes through idToggled, which
    // also sets the browse filter.
    const bool winPlanner = QFileInfo(path).suffix().compare(QLatin1String("flt"), Qt::CaseInsensitive) == 0;
    fromItems_->button(winPlanner ? 1 : 0)->setChecked(true);
    browseFileName_ = path;
    browseDirectory_ = QFileInfo(path).absolutePath();
    FEdit->setText(path);
    try {
        LoadIntoMemo(path);
    } catch (const std::exception& e) {
        ShowErrorMessage(this, e.what());
        // The field, name and source were already set, so they stay even when the file cannot be
        // read.
        return false;
    }
    return true;
}

void TFConvert::LMDSpeedButton2Click() {
    // An empty field does nothing.
    if (FEdit->text().isEmpty()) return;
    try {
        LoadIntoMemo(FEdit->text());
    } catch (const std::exception& e) {
        ShowErrorMessage(this, e.what());
    }
}

void TFConvert::LMDSpeedButton1Click() {
    // Conversion needs a name set by browsing or OpenPlan, although the path converted is the
    // field's text.
    if (browseFileName_.isEmpty()) return;
    // Any other index, -1 for none included, means FlightPlanner.
    const auto source = FromItemIndex() == 1 ? conversion::PlanSource::WinPlanner
                                             : conversion::PlanSource::FlightPlanner;
    // One-based: the To buttons 0 to 3 give kinds 1 to 4; with none checked the kind is 0.
    const auto kind = static_cast<int16_t>(ToItemIndex() + 1);
    try {
        // The source is the field's text, which may differ from the dialog's name.
        const std::optional<conversion::ConversionReport> report =
            conversion::ConvertPlan(source, kind, PathBytes(FEdit->text()), platform::SystemTempDirectory());
        // No report means the conversion is not implemented: a warning, and no view or save.
        if (!report) {
            ShowWarningMessage(this, msg::kNotImplemented);
            return;
        }
        // The reduced file is still a result: the run goes on to view and save.
        if (report->badFileFormat) ShowErrorMessage(this, msg::kBadFileFormat);
        // The FSNavigator file is binary: the view keeps what it showed.
        if (report->kind != conversion::kKindFsNavigator) LoadIntoMemo(PathText(report->outputFile));
        ReportStatus(tr("Converted to %1").arg(QFileInfo(PathText(report->outputFile)).fileName()));
        OfferToSave(report->outputFile, report->kind);
    } catch (const std::exception& e) {
        ShowErrorMessage(this, e.what());
    }
}

void TFConvert::LoadIntoMemo(const QString& path) {
    LMDMemo1->setPlainText(LinesToText(platform::LoadLines(PathBytes(path))));
}

void TFConvert::OfferToSave(const std::string& output, int kind) {
    // Example: kind 2 selects filters[1], "GPS (*.txt)", with that kind's extension as the default
    // suffix and no name preset.
    const QStringList filters = NameFilters(QString::fromLatin1(kSaveFilter));
    const FileDialogRequest request{QStringLiteral("SaveDialog1"),
                                    LastFolder(settings_, QStringLiteral("SaveRoute"), PathText(workingDirectory_)),
                                    filters,
                                    filters.value(kind - 1),
                                    QString::fromStdString(conversion::KindExtension(static_cast<int16_t>(kind))),
                                    QString()};
    const QString target = saveDialog(request);
    // On cancel the converted file stays where ConvertPlan wrote it, in the system temporary
    // directory.
    if (target.isEmpty()) return;
    KeepFolder(settings_, QStringLiteral("SaveRoute"), target);
    // Exceptions from here reach the catch in LMDSpeedButton1Click and are shown there.
    conversion::SaveConvertedFile(output, PathBytes(target), conversion::Leftover::Recycle);
    ReportStatus(tr("%1 written").arg(QDir::toNativeSeparators(target)));
}

}  // namespace kestrova::ui
