#pragma once

#include <QDialog>

class QCheckBox;

// "Please Confirm": the reminder shown before a songbook is saved as RTF,
// that RTF cannot look exactly like the printed pages. "&Yes" (the default)
// accepts, "&No" and Escape reject; either way the check box state is kept
// for the caller.
class CRemindDlg final : public QDialog
{
    Q_OBJECT

public:
    explicit CRemindDlg(QWidget* parent = nullptr);

    bool DoNotShowAgain() const;
    void SetDoNotShowAgain(bool on);

private:
    QCheckBox* mDoNotShow;
};
