#pragma once

#include <QDialog>

#include <optional>

class QLineEdit;
class TShellPrompts;

// Dialog 144, "Transpose Song": one signed whole number of half-steps. Text
// that is not a whole number brings "Enter an integer." and keeps the dialog
// open.
class CCX02TransposeDlg final : public QDialog
{
    Q_OBJECT
public:
    CCX02TransposeDlg(TShellPrompts& prompts, QWidget* parent = nullptr);

    void SetValue(int value);
    int Value() const { return mValue; }

    // The number a text holds, as a signed decimal with optional blanks
    // around it; nullopt when it holds anything else or does not fit an int.
    static std::optional<int> ParseInteger(const QString& text);

    void accept() override;

private:
    TShellPrompts& mPrompts;
    QLineEdit* mEdit;
    int mValue = 0;
};
