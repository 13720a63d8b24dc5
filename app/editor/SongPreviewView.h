#pragma once

// The editor's preview: the recorded pages or slides one below the other,
// scaled to the width of the view, scrolled vertically.

#include <QAbstractScrollArea>

#include "editor/SongPreviewWorker.h"

class CSongPreviewView : public QAbstractScrollArea
{
public:
    explicit CSongPreviewView(QWidget* parent = nullptr);

    void SetResult(const TPreviewResult& result);
    const TPreviewResult& Result() const { return mResult; }
    bool HasPicture() const { return mResult.picture != nullptr; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    double Scale() const;
    void UpdateScrollRange();

    TPreviewResult mResult;
};
