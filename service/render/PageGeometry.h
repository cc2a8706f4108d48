#pragma once

#include <QtGlobal>

namespace quillora::service {

// The page in its own units: A4 at 1190 x 1684, so one unit is half a point and a page picture at
// one pixel per unit is 1190 pixels wide. Layout and painting both read these figures.
class PageGeometry {
public:
    static constexpr int width = 1190;
    static constexpr int height = 1684;
    static constexpr qreal left = 70;
    static constexpr qreal right = 1120;
    static constexpr qreal top = 70;

    // Header, repeated on every page: the issuer on the left, the recipient's box on the right,
    // then the title band (kind, number, date) and one line for due date and subject.
    static constexpr qreal issuerWidth = 540;
    // The issuer's logo, at the box's top left, scaled to fit.
    static constexpr qreal logoWidth = 160;
    static constexpr qreal logoHeight = 110;
    static constexpr qreal recipientX = 660;
    static constexpr qreal recipientHeight = 200;
    static constexpr qreal titleY = 300;
    static constexpr qreal titleHeight = 46;
    static constexpr qreal infoY = 352;

    // The line table and the space below it that lines and the closing block may fill.
    static constexpr qreal tableY = 400;
    static constexpr qreal tableHeaderHeight = 36;
    static constexpr qreal bodyEnd = 1560;
    static constexpr qreal footerY = 1600;

    // Table columns, left to right: description, quantity, unit price, discount, VAT, total.
    static constexpr qreal quantityX = 520;
    static constexpr qreal priceX = 600;
    static constexpr qreal discountX = 750;
    static constexpr qreal vatX = 830;
    static constexpr qreal amountX = 940;
    static constexpr qreal cellPadding = 8;
    static constexpr qreal lineHeight = 24;
    static constexpr qreal rowPadding = 8;

    // Closing block on the last page: the VAT summary on the left, the totals on the right, then
    // the wordings, payment and note across the page.
    static constexpr qreal closingGap = 30;
    static constexpr qreal vatSummaryRight = 560;
    static constexpr qreal totalsX = 600;
    static constexpr qreal amountWidth = 180;

    // Font sizes in units (pixels of the page picture).
    static constexpr int bodyPx = 18;
    static constexpr int smallPx = 15;
    static constexpr int namePx = 22;
    static constexpr int titlePx = 34;
    static constexpr int netPx = 22;
};

} // namespace quillora::service
