// The footer of each page (or cell), its page numbers, and the watermark.

#include "render/SongPrinter.h"

int TSongPrinter::FinishPage()
{
    return kOutputContinue;
}

int TSongPrinter::DrawFooter(const RECT& /*rect*/)
{
    return kOutputContinue;
}

void TSongPrinter::DrawWatermark() {}

void TSongPrinter::SetPageNumbers(TFooterParser& parser) const
{
    parser.SetPageNumbers(mPageNumber, mTotalPages, 1, 1);
}
