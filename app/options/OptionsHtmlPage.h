#pragma once
// HTML page of the options sheet: linked or embedded styles, the style
// declarations and the footer text.

#include "options/OptionsPage.h"

#include <vector>

class QLineEdit;
class QRadioButton;

class CCX02PPageHTML : public CCX02PropertyPage
{
    Q_OBJECT
public:
    CCX02PPageHTML(TCXPrefs& prefs, TOptionsPrompts& prompts, QWidget* parent = nullptr);

    void OnOK() override;
    QString HelpTopic() const override { return QStringLiteral("options_html.htm"); }

    void LoadControls() override;
    bool StoreControls() override;

private:
    struct TField
    {
        const wchar_t* key;
        QLineEdit* edit;
        QString value;
    };

    void UpdateReadOnly();

    QRadioButton* mLinked;
    QRadioButton* mEmbedded;
    bool mCssLink;
    std::vector<TField> mFields; // link name first, the footer text last
};
