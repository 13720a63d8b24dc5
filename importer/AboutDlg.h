#pragma once

#include <QDialog>

class QLabel;

// The importer's about box: the program's name and four-part version over a
// short description.
class CAboutDlg final : public QDialog
{
    Q_OBJECT
public:
    enum : int
    {
        kIdText = 1050
    };

    explicit CAboutDlg(QWidget* parent = nullptr);

    // "Cantabrix Importer 1.0.0.0", three line feeds, then the description.
    static QString AboutText();

    QLabel* TextLabel() const { return m_text; }

private:
    QLabel* m_text = nullptr;
};
