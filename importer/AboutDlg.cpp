/*
 * Builds the about box in its constructor: the program icon on the left, the text from AboutText
 * in the middle and an OK button on the right, in a window that keeps to the size of its contents.
 */
#include "AboutDlg.h"

#include "ImporterStrings.h"
#include "platform/Version.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About Cantabrix Importer"));

    auto* icon = new QLabel(this);
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    QIcon programIcon = QApplication::windowIcon();
    // Without a window icon the label stays empty but keeps its place in the layout.
    if (!programIcon.isNull())
        icon->setPixmap(programIcon.pixmap(iconSize, iconSize));
    icon->setAlignment(Qt::AlignTop | Qt::AlignLeft);

    m_text = new QLabel(AboutText(), this);
    m_text->setObjectName(QString::number(kIdText));
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Wrapped text has no natural width, so this floor of about 52 average characters keeps the
    // box from becoming narrow and tall.
    m_text->setMinimumWidth(fontMetrics().averageCharWidth() * 52);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(icon, 0, Qt::AlignTop);
    layout->addWidget(m_text, 1);
    layout->addLayout(buttons);
    // The window follows the layout's size hint and cannot be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString CAboutDlg::AboutText()
{
    return ImporterString(kIdsAppTitle) + QLatin1Char(' ') + QString::fromStdWString(VersionText()) +
           QStringLiteral("\n\n\n") + ImporterString(kIdsAboutText);
}
