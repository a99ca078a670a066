/*
 * Shows one payment request as a block of read-only texts above two inputs, the job nature and the
 * service period. An input's callback writes the new value into the request held by the shared
 * PaymentRequestEdit, changed() tells the owner, and rebuild() then pushes the request, the error
 * flags and the focus flags back into the widgets. After construction the focus flags change
 * through setFocusFlag alone. The customer's code comes later from the accounting worker and
 * reaches its field by the same rebuild.
 */
#include "app/screens/paymentrequest/edit/PaymentRequestEditCustomForm.h"

#include "app/data/accounting/worker/AccountingWorker.h"
#include "app/data/settings/SettingData.h"
#include "app/screens/paymentrequest/edit/PaymentRequestEdit.h"
#include "app/screens/paymentrequest/list/PaymentRequestListController.h"
#include "common/core/globals/globalVar.h"
#include "common/core/sql/SqlError.h"
#include "common/core/values/Currency.h"
#include "common/core/values/Date.h"
#include "common/core/values/Strings.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/widgets/container/FocusGroup.h"
#include "common/widgets/input/autocomplete/InputTextAutoComplete.h"
#include "common/widgets/input/date/ZuInputDateDesktopPicker.h"
#include "common/widgets/input/date/ZuInputDateSpanDesktopPicker.h"
#include "common/widgets/input/text/ZuInputText.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDebug>
#include <QEvent>
#include <QFrame>
#include <QPointer>

namespace {

constexpr QRgb readOnlyFill = 0xFFF0F0F0;
constexpr QRgb readOnlyText = 0xFF323232;
constexpr QRgb formSeparatorColor = 0xFFDCDCDC;
constexpr int spacing = 10;

// "jobtype" names both a focus flag and an error flag. The two dates have a focus flag each but
// share one error flag, "servicedates".
const QString jobTypeKey = QStringLiteral("jobtype");
const QString beginDate = QStringLiteral("begindate");
const QString endDate = QStringLiteral("enddate");
const QString comment = QStringLiteral("comment");
const QString dateError = QStringLiteral("Saisie incorrecte");

struct ReadOnlyField
{
    // Index into the constructor's array of three row layouts, so it must stay within 0 to 2.
    int row;
    QString label;
    // Stretch factor within the row: row 0 has 1, 2 and 2, so its first field gets about a fifth
    // of the width.
    int flex;
    ZuTextAlign align = ZuTextAlign::center;
};

// The read-only fields in form order (readOnlyValues gives their texts in the same order).
const QList<ReadOnlyField> &readOnlyFieldList()
{
    // The constructor and rebuild() index this list and readOnlyValues() with the same i, so a
    // field added here needs its text at the same place there.
    static const QList<ReadOnlyField> fields{
        {0, QStringLiteral("Code interne"), 1},
        {0, QStringLiteral("Date d'envoi"), 2},
        {0, QStringLiteral("Identifiant Urssaf"), 2},
        {1, QStringLiteral("Nom et prénom du client"), 4, ZuTextAlign::left},
        {1, QStringLiteral("Code client"), 1},
        {2, QStringLiteral("N° Facture"), 1},
        {2, QStringLiteral("Date"), 1},
        {2, QStringLiteral("Montant"), 1},
        {2, QStringLiteral("Acompte"), 1},
        {2, QStringLiteral("A payer"), 1},
    };
    return fields;
}

QString orDash(const QString &text)
{
    // A null QString counts as empty, so a customer code not read yet and a missing invoice date
    // both give "-".
    return text.isEmpty() ? QStringLiteral("-") : text;
}

// Used both when a field is made and at each rebuild, which passes the whole options again: a look
// set elsewhere would be lost at the next rebuild.
ZuInputText::Options readOnlyOptions(const ReadOnlyField &field)
{
    return {.disableTextColor = readOnlyText,
            .enabled = false,
            .fillColor = readOnlyFill,
            .labelText = field.label,
            .textAlign = field.align};
}

QHBoxLayout *rowLayout(QVBoxLayout *form)
{
    auto *row = new QHBoxLayout;
    // No margins of its own, so that the rows line up with the separator under the form's margins
    // alone.
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    form->addLayout(row);
    return row;
}

} // namespace

// `edit` is dereferenced at once and must not be null. The customer and the job nature's text are
// looked up before the widgets are made, because the texts of the read-only fields are asked for
// while those are built.
PaymentRequestEditCustomForm::PaymentRequestEditCustomForm(std::shared_ptr<PaymentRequestEdit> edit,
                                                           OnDataChanged onDataChanged,
                                                           QWidget *parent)
    : QWidget(parent)
    , _edit(std::move(edit))
    , _onDataChanged(std::move(onDataChanged))
{
    _focus.add(jobTypeKey, true);
    _focus.add(beginDate, false);
    _focus.add(endDate, false);
    _focus.add(comment, false);

    // The customer's name and code, for display only; "-" when not found. The code is the
    // accounting customer's, read on the accounting worker: shown once it comes.
    if (const PaymentRequestModel *request = _edit->request()) {
        try {
            // An Id of -1 stops the condition before fill(), so no query runs. A customer whose
            // IdCustomerQVO is -1 still shows a name, but no accounting read is started for a
            // code.
            _customers.idFilter = request->IdCustomer;
            if (request->IdCustomer != -1 && _customers.fill() > 0 &&
                _customers.rows()[0].IdCustomerQVO != -1)
                readCustomerCode(_customers.rows()[0].accountingIdentity());
        } catch (const SqlError &error) {
            // A failed read does not stop the dialog: the form is built all the same and the code
            // stays "-".
            qWarning().noquote() << "**ERROR (PaymentRequestEditCustomForm.customers) =>"
                                 << error.what();
        }
    }

    // The request stores only a code while the field shows a label. The label is looked up once
    // here; afterwards the text follows what the field reports.
    if (const PaymentRequestModel *request = _edit->request())
        _jobTypeText = _edit->jobTypes.fullDescOfCode(request->CodeServiceType);

    auto *form = new QVBoxLayout(this);
    form->setContentsMargins(10, 20, 10, 10);
    form->setSpacing(spacing);
    // Braced initialisers run from left to right, so rows[0] is the top row.
    QHBoxLayout *rows[3] = {rowLayout(form), rowLayout(form), rowLayout(form)};
    const QList<QString> values = readOnlyValues();
    for (int i = 0; i < readOnlyFieldList().size(); ++i) {
        const ReadOnlyField &field = readOnlyFieldList()[i];
        auto *input = new ZuInputText(InputDecorationTypes::desktopsmall, values[i], {},
                                      readOnlyOptions(field), this);
        rows[field.row]->addWidget(input, field.flex);
        _readOnly.append(input);
    }

    auto *separator = new QFrame(this);
    separator->setFixedHeight(1);
    // The mask drops the alpha byte and the number is padded to six hexadecimal digits: 0xFFDCDCDC
    // becomes "#dcdcdc".
    separator->setStyleSheet(QStringLiteral("background: #%1; border: none;")
                                 .arg(formSeparatorColor & 0xFFFFFF, 6, 16, QLatin1Char('0')));
    form->addWidget(separator);
    // A spacer gets no layout spacing of its own, so these 10 pixels and the layout's single gap
    // of 10 make 20 between the line and the inputs.
    form->addSpacing(20 - spacing);

    QHBoxLayout *inputs = rowLayout(form);
    // Both inputs start with bare options; the rebuild() below gives them their labels, values and
    // callbacks.
    _jobType = new InputTextAutoComplete(InputDecorationTypes::desktopsmall, false, {}, true, true,
                                         {}, {}, {}, {}, {}, {}, this);
    _serviceDates = new ZuInputDateSpanDesktopPicker(
        QDateTime::currentDateTime(), InputDecorationTypes::desktopsmall, true,
        QDateTime::currentDateTime(), {}, {}, {}, {}, YearPeriods::month, {}, this);
    inputs->addWidget(_jobType, 4, Qt::AlignTop);
    inputs->addWidget(_serviceDates, 3, Qt::AlignTop);
    // Takes the height left over, so that the fields stay packed at the top.
    form->addStretch(1);
    // Comes after both inputs are made, since it calls setOptions on each of them.
    rebuild();
    // Opened on the job nature, every time.
    kit::setFirstField(this, _jobType);
}

PaymentRequestEditCustomForm::~PaymentRequestEditCustomForm() = default;

bool PaymentRequestEditCustomForm::event(QEvent *event)
{
    // The dialog's rebuild of its children arrives as this event. It is still passed on to QWidget
    // afterwards.
    if (event->type() == Pages::rebuildEvent())
        rebuild();
    return QWidget::event(event);
}

QList<QString> PaymentRequestEditCustomForm::readOnlyValues() const
{
    // Without a request the list is sized from the field list, so that indexing it by field stays
    // in range.
    const PaymentRequestModel *request = _edit->request();
    if (!request)
        return QList<QString>(readOnlyFieldList().size(), QStringLiteral("-"));
    const QString customerName =
        _customers.isNotEmpty() ? _customers.rows()[0].NameDesc().toUpper() : QString();
    const QString &customerCode = _customerCode;
    const QString invoiceDate =
        request->InvoiceDate ? Date::getLocalString(*request->InvoiceDate) : QString();
    // The balance is worked out here: an invoice of 250 with an advance of 100 shows 150. The send
    // date depends on RequestSend, so a date held by a request not marked as sent is not shown.
    return {
        PaymentRequestListController::requestNumberText(request->RequestNumber),
        request->RequestSend ? Date::getLocalString(request->RequestSendDate.value_or(QDateTime()))
                             : QStringLiteral("-"),
        orDash(request->AtpIdDemandePaiement), orDash(customerName),
        // Values of the accounting file: their start, however long they are.
        orDash(Strings::shownStart(customerCode)), orDash(Strings::shownStart(request->InvoiceNo)),
        orDash(invoiceDate), Currency::formatToString(request->InvoiceAmountTTC),
        Currency::formatToString(request->AdvanceAmount),
        Currency::formatToString(request->InvoiceAmountTTC - request->AdvanceAmount)};
}

// Passes everything again instead of tracking what changed, so it can follow any change to the
// request, the errors or the flags. It also runs from inside the inputs' own callbacks, through
// changed() and setFocusFlag.
void PaymentRequestEditCustomForm::rebuild()
{
    const QList<QString> values = readOnlyValues();
    for (int i = 0; i < _readOnly.size(); ++i)
        _readOnly[i]->setOptions(InputDecorationTypes::desktopsmall, values[i], {},
                                 readOnlyOptions(readOnlyFieldList()[i]));
    rebuildJobType();
    rebuildServiceDates();
}

QCoro::Task<void>
PaymentRequestEditCustomForm::readCustomerCode(AccountingCustomerIdentity customer)
{
    // The form may be closed while the worker reads; this pointer then turns null, whereas `this`
    // would dangle.
    const QPointer<PaymentRequestEditCustomForm> self(this);
    // The setting is read here, on the interface thread.
    const bool showAll = setting::data->customer.showAll;
    // Named: GCC 12 destroys a lambda made inside a co_await expression twice.
    std::function<QString(AccountingReadContext &)> read =
        [customer, showAll](AccountingReadContext &context) {
            // Everything in this function runs with the worker's connection and captured copies;
            // it touches no member of the form.
            QuarvoComptaCustomerDataSet customers(context.connection());
            customers.showAll = showAll;
            customers.idFilter = customer.id;
            // Another company's customer of that Id has a code of its own.
            if (customers.fill() == 0 || !customer.isRow(customers.rows()[0]))
                return QString();
            return customers.rows()[0].Code;
        };
    const AccountingRead<QString> code = co_await AccountingWorker::shared().read<QString>(
        QStringLiteral("requestEdit.customerCode"), std::move(read));
    // Tested before any member is used. A superseded read is dropped as well, so that it does not
    // write its code.
    if (!self || code.superseded())
        co_return;
    if (!code.ok()) {
        qWarning().noquote() << "**ERROR (PaymentRequestEditCustomForm.customerCode) =>"
                             << code.error;
        co_return;
    }
    // An empty result is stored too: no matching row leaves the field at "-".
    _customerCode = code.value;
    rebuild();
}

void PaymentRequestEditCustomForm::finishTyping()
{
    _serviceDates->finishTyping();
}

void PaymentRequestEditCustomForm::changed()
{
    // The owner is told before the rebuild: in the dialog its callback judges the errors again,
    // and the rebuild then shows the flags that leaves.
    if (const PaymentRequestModel *request = _edit->request(); request && _onDataChanged)
        _onDataChanged(*request);
    rebuild();
}

void PaymentRequestEditCustomForm::focusFirstError()
{
    // The keyboard goes there now, its error told first: the focus event carries it.
    if (_edit->errors.get(jobTypeKey)) {
        // setFocusFlag returns early when the flag is already set, so rebuild() is called as well:
        // the error must be in the field before the field takes the focus.
        setFocusFlag(jobTypeKey, true);
        rebuild();
        _jobType->takeFocus();
    } else if (_edit->errors.get(QStringLiteral("servicedates"))) {
        // The period has one error flag for both dates, so the keyboard goes to its start.
        setFocusFlag(beginDate, true);
        rebuild();
        _serviceDates->flushBuild();
        _serviceDates->beginField()->takeFocus();
    }
}

void PaymentRequestEditCustomForm::setFocusFlag(const QString &name, bool value)
{
    // The fields report their focus here and rebuild() passes the flags back to them; without this
    // test the two could keep calling each other.
    if (_focus.get(name) == value)
        return;
    _focus.set(name, value);
    rebuild();
}

void PaymentRequestEditCustomForm::rebuildJobType()
{
    const PaymentRequestModel *request = _edit->request();
    const QString code = request ? request->CodeServiceType : QString();
    AutoCompleteItems items;
    items.fromKeyValueList(_edit->jobTypes.toKeyValueList());
    // What the field holds decides the text: nothing at all, or a text (or a stored code) that
    // names no nature.
    const bool empty = _jobTypeText.trimmed().isEmpty() && code.isEmpty();
    // Two spaces with no code count as empty and give "Donnée obligatoire"; "xyz" with no code
    // gives "Nature d'emploi non valide".
    _jobType->setOptions(
        InputDecorationTypes::desktopsmall, _edit->errors.get(jobTypeKey),
        empty ? QStringLiteral("Donnée obligatoire") : QStringLiteral("Nature d'emploi non valide"),
        true, _focus.get(jobTypeKey), _jobTypeText, std::move(items),
        QStringLiteral(
            "Nature de l'emploi (définies par le code du travail\u00A0: article D7231-1)"),
        [this](const QString &key, const QString &text) {
            // The request is asked for again at each call, not captured, because the callback
            // outlives the pointer read above.
            if (PaymentRequestModel *row = _edit->request()) {
                // The key is stored even when it names no known nature; only a known one clears
                // the error flag here.
                row->CodeServiceType = key;
                // Set before changed(), whose rebuild passes this text back to the field:
                // otherwise the older text would replace what was just typed.
                _jobTypeText = text;
                // A nature chosen answers the error at once, not at the next OK.
                if (_edit->jobTypes.codeExist(key))
                    _edit->errors.set(jobTypeKey, false);
                changed();
            }
        },
        [this](bool focused) { setFocusFlag(jobTypeKey, focused); }, {.inputkey = code});
}

void PaymentRequestEditCustomForm::rebuildServiceDates()
{
    const PaymentRequestModel *request = _edit->request();
    // A date the request lacks is shown as the current time but not written to it. With only an
    // end of 31 March stored, the start shows now and BeginDate stays empty until a callback
    // reports a date.
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime begin = request && request->BeginDate ? *request->BeginDate : now;
    const QDateTime end = request && request->EndDate ? *request->EndDate : now;
    const settingUserInterfaceData &ui = setting::data->userInterface;
    // One flag marks both dates, with the same text, since the error concerns the period as a
    // whole.
    const bool inError = _edit->errors.get(QStringLiteral("servicedates"));
    _serviceDates->setOptions(
        begin, InputDecorationTypes::desktopsmall, ui.canenterkeyboarddate, end,
        QStringLiteral("Début prestation"), QStringLiteral("Fin prestation"),
        [this](const QDateTime &date) {
            if (PaymentRequestModel *row = _edit->request()) {
                row->BeginDate = date;
                changed();
            }
        },
        [this](const QDateTime &date) {
            if (PaymentRequestModel *row = _edit->request()) {
                row->EndDate = date;
                changed();
            }
        },
        ui.datepickercalendartype,
        {.beginDateHasFocus = _focus.get(beginDate),
         .endDateHasFocus = _focus.get(endDate),
         .errorBeginDate = inError,
         .errorBeginDateText = dateError,
         .errorEndDate = inError,
         .errorEndDateText = dateError,
         .globalFocus = true,
         .onBeginDateFocusedChange = [this](bool focused) { setFocusFlag(beginDate, focused); },
         .onBeginDateNextFocusRequest = [this] { setFocusFlag(endDate, true); },
         .onChangePeriod =
             [this](YearPeriods period) {
                 settingUserInterfaceData &settings = setting::data->userInterface;
                 // Without this setting the period chosen in the picker is not remembered.
                 if (!settings.useLastdatepickercalendartype)
                     return;
                 // Changed in the shared settings first, because the rebuild reads the period from
                 // there. If the save then fails, the choice still holds in memory and a warning
                 // is logged.
                 settings.datepickercalendartype = period;
                 rebuild();
                 if (!settings.save(int(globalVar::userfileId)))
                     qWarning() << "**ERROR (PaymentRequestEditCustomForm.onChangePeriod) => "
                                   "the period could not be saved";
             },
         .onEndDateFocusedChange = [this](bool focused) { setFocusFlag(endDate, focused); },
         // "comment" (no field bears it) only when Tab left the form: a field of the form that
         // the Tab reached keeps its flag, so that what is typed there is reported.
         .onEndDateNextFocusRequest =
             [this] {
                 const QWidget *focus = QApplication::focusWidget();
                 // No focused widget at all counts as having left the form.
                 if (!focus || !isAncestorOf(focus))
                     setFocusFlag(comment, true);
             }});
}
