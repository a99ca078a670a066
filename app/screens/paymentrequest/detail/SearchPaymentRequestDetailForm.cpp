/*
 * Lays out the details of one payment request as three cards stacked in a column. customerLines(),
 * invoiceLines() and requestLines() turn the models into plain label and value pairs without
 * touching a widget; card() then makes a row of each line and labelled() a half of each pair. The
 * models are read only while the constructor runs, so later changes to them do not show.
 * fitWidth() fixes the height for one width and has to be called again if that width changes.
 */
#include "app/screens/paymentrequest/detail/SearchPaymentRequestDetailForm.h"

#include "common/core/values/Currency.h"
#include "common/core/values/Date.h"
#include "common/widgets/container/ZuCardContainer.h"
#include "common/widgets/display/ZuIcon.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/kit/Glyphs.h"

#include <QBoxLayout>
#include <QStyle>

#include <algorithm>

namespace {

constexpr QRgb titleColor = 0xFFA0A0A0;
constexpr QRgb iconColor = 0xFF787878;
constexpr QRgb lineColor = 0xFF646464;

QString detailDateText(const std::optional<QDateTime> &date)
{
    // A missing date is passed on as an invalid QDateTime, which leaves its text to
    // Date::getLocalString().
    return Date::getLocalString(date.value_or(QDateTime()));
}

// `expanded` marks a value: it wraps and takes the width left over. A label is not expanded and
// keeps the width of its own text.
ZuText *caption(const QString &text, bool bold, bool expanded)
{
    auto *label = new ZuText(text, {.multiLines = expanded,
                                    .textColor = lineColor,
                                    .textExpanded = expanded,
                                    .textFontSize = 14,
                                    .textFontWeight = bold ? 700 : 400});
    label->setSizePolicy(expanded ? QSizePolicy::Expanding : QSizePolicy::Fixed,
                         QSizePolicy::Preferred);
    return label;
}

// A label followed directly by its value, which takes the rest of the width and wraps. The
// halves of a line share its width equally, whatever their texts.
QWidget *labelled(const DetailLine &line)
{
    auto *half = new QWidget;
    // Ignored drops the width the texts ask for, so the equal stretches given in card() decide
    // alone: in a card 460 wide inside, two halves get (460 - 8) / 2 = 226 each.
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // A value that wraps needs more height in a narrower half, so the layout has to ask for the
    // height at a given width.
    policy.setHeightForWidth(true);
    half->setSizePolicy(policy);
    auto *row = new QHBoxLayout(half);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Without a label no widget is made, so the value starts at the left edge, as in the
    // customer's name and address lines.
    if (!line.label.isEmpty())
        row->addWidget(caption(line.label, true, false), 0, Qt::AlignTop);
    row->addWidget(caption(line.value, false, true), 1, Qt::AlignTop);
    return half;
}

} // namespace

SearchPaymentRequestDetailForm::SearchPaymentRequestDetailForm(CustomerModel customer,
                                                               SearchModel entry, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 10);
    column->setSpacing(10);
    // This stretch and its twin below the cards share any spare height, which keeps the cards
    // centred.
    column->addStretch(1);
    column->addWidget(card(QStringLiteral("Informations sur le client"), Glyphs::people,
                           customerLines(customer, entry)));
    column->addWidget(
        card(QStringLiteral("Informations sur la facture"), Glyphs::receipt, invoiceLines(entry)));
    column->addWidget(
        card(QStringLiteral("Informations sur la demande"), Glyphs::send, requestLines(entry)));
    column->addStretch(1);
}

QList<QList<DetailLine>>
SearchPaymentRequestDetailForm::customerLines(const CustomerModel &customer,
                                              const SearchModel &entry)
{
    // With no local customer, the identifier carried by the search entry is all there is to show.
    if (customer.isEmpty())
        return {{{QStringLiteral("idClient Urssaf\u00A0: "), entry.idClient}}};
    return {{{QString(), customer.NameDesc().toUpper()}},
            {{QString(), customer.AddressDesc().toUpper()}},
            {{QString(), customer.CityDesc().toUpper()}}};
}

QList<QList<DetailLine>> SearchPaymentRequestDetailForm::invoiceLines(const SearchModel &entry)
{
    // A zero advance still shows its amount and only its date becomes "-"; a zero transfer in
    // requestLines() turns both into "-".
    const bool advance = entry.mntAcompte != 0;
    return {{{QStringLiteral("Date\u00A0: "),
              entry.RequestSendDate ? detailDateText(entry.RequestSendDate) : QStringLiteral("-")},
             {QStringLiteral("No\u00A0: "), entry.numFactureTiers}},
            {{QStringLiteral("Total HT\u00A0: "), Currency::formatToString(entry.mntFactureHT)},
             {QStringLiteral("Total TTC\u00A0: "), Currency::formatToString(entry.mntFactureTTC)}},
            {{QStringLiteral("Acompte\u00A0: "), Currency::formatToString(entry.mntAcompte)},
             {QStringLiteral("Date\u00A0: "),
              advance ? detailDateText(entry.AdvanceDate) : QStringLiteral("-")}},
            {{QStringLiteral("Début prestation\u00A0: "), detailDateText(entry.dateDebutEmploi)},
             {QStringLiteral("Fin prestation\u00A0: "), detailDateText(entry.dateFinEmploi)}}};
}

QList<QList<DetailLine>> SearchPaymentRequestDetailForm::requestLines(const SearchModel &entry)
{
    // The code is added only when there is one: label "Label" with code "1" reads "Label (code
    // statut: 1)", and without a code just "Label".
    QString status = entry.statutLibelle;
    if (!entry.statutCode.isEmpty())
        status += QStringLiteral(" (code statut: ") + entry.statutCode + u')';
    // The code alone decides whether there is a rejection: a comment that comes without a code is
    // not shown.
    const QString reject =
        entry.rejetCode.isEmpty()
            ? QStringLiteral("-")
            : entry.rejetCommentaire + QStringLiteral(" (code rejet: ") + entry.rejetCode + u')';
    // The amount decides for both halves, so a transfer date that comes with a zero amount is not
    // shown.
    const bool transfer = entry.mntVirement != 0;
    return {{{QStringLiteral("Ref. Urssaf\u00A0: "), entry.idDemandePaiement}},
            {{QStringLiteral("Statut\u00A0: "), status}},
            {{QStringLiteral("Montant virement\u00A0: "),
              transfer ? Currency::formatToString(entry.mntVirement) : QStringLiteral("-")},
             {QStringLiteral("Date virement\u00A0: "),
              transfer ? detailDateText(entry.dateVirement) : QStringLiteral("-")}},
            {{QStringLiteral("Rejet\u00A0: "), reject}}};
}

QWidget *SearchPaymentRequestDetailForm::card(const QString &title, Glyph icon,
                                              const QList<QList<DetailLine>> &lines)
{
    auto *rows = new QWidget;
    auto *column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    for (const QList<DetailLine> &line : lines) {
        // This layout belongs to no widget yet; adding it to `column` below is what makes `rows`
        // the parent of its halves.
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        for (const DetailLine &half : line)
            row->addWidget(labelled(half), 1);
        column->addLayout(row);
    }
    // `this` as parent is what lets captions() find the cards again, in the order the constructor
    // made them.
    return new ZuCardContainer(
        {.color = 0xFFFFFFFF,
         .margin = QMargins(),
         .padding = QMargins(10, 4, 10, 12),
         .title = title,
         .titleIcon = new ZuIcon(icon, iconColor, 22,
                                 {.circleRippleVisible = false, .circleVisible = false}),
         .titleColor = titleColor,
         .titleFontSize = 16,
         .titlePadding = QMargins(0, 4, 0, 10),
         .child = rows,
         .enableInkWell = false,
         .enableFocusGroup = false},
        this);
}

void SearchPaymentRequestDetailForm::fitWidth(int width)
{
    // A fixed height, that of the cards at the body's width (with the room of a scroll bar, in
    // case the window is too short for the dialog): the texts wrap once, as laid out here.
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Measured at the narrower width, the height also suffices once a scroll bar takes its place:
    // with a bar 16 wide, a width of 480 is measured at 464. The floor of 0 covers a width smaller
    // than the bar.
    setFixedHeight(heightForWidth(std::max(0, width - scrollBar)));
}

QList<ZuText *> SearchPaymentRequestDetailForm::captions() const
{
    QList<ZuText *> shown;
    for (ZuCardContainer *card : findChildren<ZuCardContainer *>()) {
        // Searching only the card's child leaves out what the card builds around it, such as its
        // title.
        for (ZuText *text : card->options().child->findChildren<ZuText *>())
            shown.append(text);
    }
    return shown;
}
