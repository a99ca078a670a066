#include "KitTestSupport.h"

#include "common/widgets/display/ZuText.h"
#include "common/widgets/feedback/ZuBusyIndicator.h"
#include "common/widgets/feedback/ZuSnackBar.h"

#include <QApplication>
#include <QPointer>
#include <QVBoxLayout>

namespace {

class FeedbackTest : public KitWidgetTest
{
};

TEST_F(FeedbackTest, snackBarLeavesAfterOneSecondAndTheNextFollows)
{
    auto *anchor = place(new QWidget, QSize(10, 10));
    QWidget *window = anchor->window();
    QPointer<ZuSnackBarNotice> first = ZuSnackBar("La demande de paiement a été supprimée\u00A0!");
    QPointer<ZuSnackBarNotice> second = ZuSnackBar("Deuxième");
    ZuSnackBarPresenter::show(window, first);
    ZuSnackBarPresenter::show(window, second);
    EXPECT_EQ(ZuSnackBarPresenter::current(window), first.data());
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->geometry().bottom(), window->height() - 1);
    EXPECT_EQ(pixelAt(first, first->bandRect().topRight() + QPoint(-3, 3)), 0xFFF44336u);
    clock().advance(999);
    EXPECT_TRUE(first->isVisible());
    clock().advance(1);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(ZuSnackBarPresenter::current(window), second.data());
    clock().advance(1000);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(ZuSnackBarPresenter::current(window), nullptr);
}

// The elevation shows as a grey shadow fading upwards from the band's top edge.
TEST_F(FeedbackTest, snackBarBandCastsItsElevationShadow)
{
    auto *notice = ZuSnackBar("Supprimée");
    place(notice, QSize(300, notice->heightForWidth(300)));
    const QImage image = notice->grab().toImage();
    const QRect band = notice->bandRect();
    ASSERT_GT(band.top(), 4);
    EXPECT_EQ(pixelAt(image, QPoint(150, band.top() + 3)), 0xFFF44336u);
    const QRgb near = pixelAt(image, QPoint(150, band.top() - 2));
    const QRgb far = pixelAt(image, QPoint(150, 0));
    EXPECT_TRUE(qRed(near) == qGreen(near) && qGreen(near) == qBlue(near)) << std::hex << near;
    EXPECT_LT(qRed(near), 250) << std::hex << near;
    EXPECT_GT(qRed(far), qRed(near));
}

TEST_F(FeedbackTest, longMessageWrapsUnderItselfNotUnderTheIcon)
{
    auto *notice =
        ZuSnackBar(QString("Un message très long qui ne tient pas sur une ligne ").repeated(4));
    place(notice, QSize(300, 60));
    notice->resize(300, notice->heightForWidth(300));
    const QRect icon = notice->iconRect();
    EXPECT_GE(notice->message()->x(), icon.right() + 10);
    EXPECT_EQ(notice->message()->y(), icon.top());
    EXPECT_GT(notice->message()->height(), 3 * 16);
    EXPECT_EQ(notice->message()->options().textColor, 0xFFFFFFFFu);
    EXPECT_EQ(notice->message()->options().textFontWeight, 500);
}

TEST_F(FeedbackTest, idleBusyIndicatorTakesNoSpace)
{
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ZuBusyIndicator *idle = busyIndicator(false);
    auto *below = new ZuText("Liste");
    layout->addWidget(idle);
    layout->addWidget(below);
    layout->addStretch();
    place(column, QSize(200, 200));
    EXPECT_FALSE(idle->isVisible());
    EXPECT_EQ(below->y(), 0);

    auto *busy = place(busyIndicator(true), QSize(100, 100));
    EXPECT_TRUE(busy->isVisible());
    EXPECT_TRUE(anyPixelOtherThan(busy->grab().toImage(), busy->rect(), 0xFFFFFFFF));
}

} // namespace
