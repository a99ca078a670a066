#pragma once

#include "common/desktop/modal/ModalDialogEnums.h"

#include <QMargins>
#include <QPointer>
#include <QWidget>

class ModalRoute;
class QScrollArea;

// The narrow blue modal frame for short informative content (the about box): 400 wide times
// the text scale capped at 1.3, a blue accent background and outline with rounded corners, no
// title and no action bar, no result. The body sits in a box at least 400 wide and 100 to 600
// high that scrolls; the whole frame scrolls when the window is shorter. It does not touch the
// dialog-shown flag: its user sets it before opening, and `Pages::pop` clears it. Takes
// ownership of `body`.
class CustomModalForm : public QWidget
{
    Q_OBJECT
public:
    static constexpr QRgb accent = 0xFF448AFF;
    static constexpr int baseWidth = 400;

    CustomModalForm(QWidget *body, QMargins bodyMargin, QWidget *parent = nullptr);

    // Opens the form over a transparent barrier that closes it when clicked.
    static ModalRoute *open(CustomModalForm *form);

    QWidget *body() const { return _body; }
    // The box that holds the body, and the frame's own scrolling.
    QScrollArea *bodyBox() const { return _bodyBox; }
    QScrollArea *frameScroll() const { return _frameScroll; }
    ModalFormTitleStyles titleStyle() const { return ModalFormTitleStyles::none; }
    ModalFormActionButtons actionButtons() const { return ModalFormActionButtons::none; }

    int frameWidth() const;
    int bodyBoxHeight() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {frameWidth(), 10}; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<QWidget> _body;
    QScrollArea *_frameScroll = nullptr;
    QScrollArea *_bodyBox = nullptr;
    QWidget *_bodyContent = nullptr;
    QWidget *_outline = nullptr;
};
