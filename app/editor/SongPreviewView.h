#pragma once

// The editor's preview: the pages or slides one below the other, scaled to
// the width of the view, scrolled vertically. Pictures drawn for another
// width are shown scaled until pictures of the view's width arrive.

#include <functional>

#include <QAbstractScrollArea>

#include "editor/SongPreviewWorker.h"

class CSongPreviewView : public QAbstractScrollArea
{
public:
    explicit CSongPreviewView(QWidget* parent = nullptr);

    void SetResult(const TPreviewResult& result);
    const TPreviewResult& Result() const { return mResult; }
    bool HasSheets() const { return mResult.sheets != nullptr; }

    // The width of one sheet in device pixels at the view's present size.
    int SheetPixelWidth() const;
    // Called when the view's width no longer matches the pictures shown.
    void SetWidthChanged(std::function<void()> changed) { mWidthChanged = std::move(changed); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    double SheetWidth() const;
    double SheetHeight() const;
    void UpdateScrollRange();

    TPreviewResult mResult;
    std::function<void()> mWidthChanged;
};
