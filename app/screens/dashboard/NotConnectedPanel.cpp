/*
 * Builds the page shown without an accounting file and words the reason why the last attempt gave
 * none. The constructor lays out icon, message, button and a hidden reason line inside a scroll
 * area, and hands the caller's callback to the button. Later `setFailure` picks one of the two
 * wordings, or an empty text, and shows or hides the reason line to match. The panel itself opens
 * no file and keeps no state besides its widgets.
 */
#include "app/screens/dashboard/NotConnectedPanel.h"

#include "common/core/failures/FailureWording.h"
#include "common/widgets/display/ZuIcon.h"
#include "common/widgets/display/ZuIconButton.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/kit/Glyphs.h"

#include <QDir>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
constexpr int contentWidth = 700;
}

QString NotConnectedPanel::messageText()
{
    return QStringLiteral("Pour utiliser cette extension, vous devez installer le logiciel Quarvo "
                          "Compta. \nVous devez ensuite connecter cette extension à la base de "
                          "données du logiciel Quarvo Compta");
}

QString NotConnectedPanel::buttonText()
{
    return QStringLiteral(
        "Sélectionner le fichier de la base de données du logiciel Quarvo Compta");
}

QString NotConnectedPanel::reasonText(FailureKind failure)
{
    return FailureWording::accountingLink(failure);
}

// `refusal` lands before the final full stop, so it should be a phrase without its own closing
// point.
QString NotConnectedPanel::refusalText(const QString &path, const QString &refusal)
{
    // Both values go in through one `arg` call, so a path that happens to contain "%2" is left as
    // it is; two chained calls would replace that too. The no-break space keeps the colon on the
    // line of the word before it.
    return QStringLiteral("Le fichier trouvé\n%1\nn'est pas un fichier de la base de données du "
                          "logiciel Quarvo Compta\u00A0: %2.")
        .arg(QDir::toNativeSeparators(path), refusal);
}

// `failure` wins over `refusal` when both are given, and `path` is used only with a refusal. Each
// call replaces the previous reason, so calling it with neither clears the text and hides the
// line.
void NotConnectedPanel::setFailure(std::optional<FailureKind> failure, const QString &refusal,
                                   const QString &path)
{
    QString reason;
    if (failure)
        reason = reasonText(*failure);
    else if (!refusal.isEmpty())
        reason = refusalText(path, refusal);
    _reason->setText(reason);
    _reason->setVisible(!reason.isEmpty());
}

NotConnectedPanel::NotConnectedPanel(std::function<void()> onSelectFile, QWidget *parent)
    : QWidget(parent)
{
    // A centred column at most `contentWidth` wide, in which the message wraps.
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(20, 20, 20, 20);
    auto *middle = new QWidget;
    middle->setMaximumWidth(contentWidth);
    // The middle's stretch of 100 against 1 on each side gives it nearly all the width until it
    // reaches its maximum; the rest is then shared by the sides. In a viewport 1000 wide, the
    // margins leave 960, the middle takes 700 and each side 130.
    row->addStretch(1);
    row->addWidget(middle, 100);
    row->addStretch(1);
    auto *column = new QVBoxLayout(middle);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    // This stretch and the one after the reason share the spare height, which centres the column
    // vertically.
    column->addStretch(1);
    column->addWidget(new ZuIcon(Glyphs::cancel, iconColor, 100,
                                 {.circleRippleVisible = false, .circleVisible = false}),
                      0, Qt::AlignHCenter);
    _message = new ZuText(messageText(), {.multiLines = true,
                                          .textAlign = ZuTextAlign::center,
                                          .textColor = textColor,
                                          .textExpanded = true,
                                          .textFontSize = 20});
    column->addWidget(_message);
    _button = new ZuIconButton(buttonColor, std::move(onSelectFile), QMargins(5, 5, 5, 5), 40,
                               {.icon = Glyphs::check,
                                .iconSize = 18,
                                .text = buttonText(),
                                .textFontSize = 14,
                                .textMultiLines = false,
                                .autoSize = true});
    column->addWidget(_button, 0, Qt::AlignHCenter);
    _reason = new ZuText(QString(), {.multiLines = true,
                                     .textAlign = ZuTextAlign::center,
                                     .textColor = reasonColor,
                                     .textExpanded = true,
                                     .textFontSize = 14});
    _reason->hide();
    column->addWidget(_reason);
    column->addStretch(1);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // Only the button acts here: the area around it is no Tab stop.
    scroll->setFocusPolicy(Qt::NoFocus);
    // Lets the content follow the viewport's size. Without it the content would keep its own size,
    // and neither the wrapping nor the centring would adapt to the window.
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    // Has to come after `setWidget`, which turns on the content's background filling. With both
    // off, the background behind the panel shows through.
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
}
