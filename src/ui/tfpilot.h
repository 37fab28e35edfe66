#pragma once

#include "ui/screen.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace kestrova::ui {

class UpperCaseEdit;

// Pilot Informations: the pilot's name, ID and number in the settings file.
// Select Plan reads them from the file for each log it prepares, so a Save
// here reaches the next log at once.
class TFPilot : public Screen {
    Q_OBJECT
public:
    TFPilot(const ScreenServices& services, QWidget* area);

    UpperCaseEdit* EPilot;
    UpperCaseEdit* EId;
    UpperCaseEdit* EPilotN;
    QPushButton* BSave;
    // The language of the program, stored as soon as it is chosen; it takes
    // effect at the next start, as LanguageNote says.
    QComboBox* CLanguage;
    QLabel* LanguageNote;

public slots:
    void BSaveClick();
    void CLanguageSelect(int index);

protected:
    void FormShow() override;

private:
    const SettingsFile& settings_;
};

}  // namespace kestrova::ui
